// The Tarvel logic-file rewrite and the signal-name rules over any line (the
// input read as Windows-1251, so that the Cyrillic words are one byte each).
// Only the rewrite may throw, and only its "Range check error" for a line that
// ends right after its first "УРОВ" or "Задержка".
#include "fuzz_support.h"
#include "import/signal_names.h"
#include "import/tarvel_logic_rewrite.h"
#include "import/tarvel_names.h"
#include "text/cp1251.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

void CheckRewrite(const Text& line)
{
    const Text renumbered = RenumberAfter(RenumberAfter(line, u"МТЗ"), u"ЗМН");
    FUZZ_CHECK(renumbered.size() >= line.size());
    try {
        const Text rewritten = RewriteTarvelLogicLine(line);
        const bool anyWord =
            Contains(line, u"МТЗ") || Contains(line, u"ЗМН") || Contains(line, u"УРОВ") || Contains(line, u"Задержка");
        FUZZ_CHECK(anyWord || rewritten == line);
        FUZZ_CHECK(Contains(line, u"Задержка") || Contains(line, u"УРОВ-") || rewritten == renumbered);
    } catch (const std::out_of_range& error) {
        FUZZ_CHECK(std::strcmp(error.what(), "Range check error") == 0);
        FUZZ_CHECK(renumbered.ends_with(u"УРОВ") || renumbered.ends_with(u"Задержка"));
    }
}

void CheckNames(const Text& input)
{
    const Text trip = TarvelTripInputName(input);
    FUZZ_CHECK(trip.starts_with(u"МТЗ ") || trip.starts_with(u"ЗМН "));
    const Text diagramTrip = TripInputName(input);
    FUZZ_CHECK(diagramTrip.starts_with(u"МТЗ ") || diagramTrip.starts_with(u"ЗМН "));
    (void)TarvelSensorName(input);
    (void)SensorName(input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text line = DecodeCp1251(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckRewrite(line);
    CheckNames(line);
    return 0;
}
