#include "persist/project_names.h"

Text ProjectBaseName(const Path& chosenFile)
{
    const Text name = FromUtf8(chosenFile.filename().string());
    // Everything before the first "."; a name without one gives an empty base.
    return Copy(name, 1, static_cast<long long>(Pos(u".", name)) - 1);
}

Path ProjectFile(const Path& folder, const Text& base, TextView suffix)
{
    return folder / ToUtf8(base + Text(suffix));
}

Text FunctionProgramFileName(const Text& base, std::size_t index)
{
    return base + u"_part" + Decimal(static_cast<long long>(index)) + u".ob3";
}

Path FunctionProgramFile(const Path& folder, const Text& base, std::size_t index)
{
    return folder / ToUtf8(FunctionProgramFileName(base, index));
}
