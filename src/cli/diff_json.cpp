/*
 * Turns the comparison of two configurations into the ordered JSON that diff prints: a header per
 * version, one list per kind of change built by ListJson from the per-item converters, and the
 * retest step numbers. Empty optional values and empty texts become null, so a reader can tell an
 * absent side from one that is present.
 */
#include "cli/diff_json.h"

#include "cli/json.h"
#include "link/fingerprint.h"

using Json = nlohmann::ordered_json;

namespace {

Json VersionJson(const DiffVersion& version)
{
    // Identifies each side by the input path as given and the configuration fingerprint.
    return Json{{"input", version.input}, {"fingerprint", ConfigurationFingerprint(version.project)}};
}

template <typename Value>
Json OrNull(const std::optional<Value>& value)
{
    // Only for value types nlohmann can convert; an address of 5 gives 5, and an empty optional
    // gives null.
    return value ? Json(*value) : Json(nullptr);
}

Json TextOrNull(const Text& text)
{
    // An empty text is written as null rather than as an empty string, so a side without the text
    // reads as null.
    return text.empty() ? Json(nullptr) : Json(text);
}

Json AddressJson(const std::optional<std::uint8_t>& before, const std::optional<std::uint8_t>& after)
{
    return Json{{"old", OrNull(before)}, {"new", OrNull(after)}};
}

Json BlockJson(const BlockChange& block)
{
    // A block with no old address is tagged added and one with no new address removed; tags can
    // combine, such as readdressed together with texts.
    Json changes = Json::array();
    if (!block.oldAddress)
        changes.push_back("added");
    if (!block.newAddress)
        changes.push_back("removed");
    if (block.readdressed)
        changes.push_back("readdressed");
    if (block.textsChanged)
        changes.push_back("texts");
    return Json{
        {"name", block.name}, {"address", AddressJson(block.oldAddress, block.newAddress)}, {"changes", changes}};
}

Json FunctionJson(const FunctionChange& function)
{
    return Json{{"name", function.name},
                {"change", TextChangeName(function.change)},
                {"old", TextOrNull(function.oldText)},
                {"new", TextOrNull(function.newText)}};
}

Json BindingJson(const BindingChange& binding)
{
    return Json{{"block", binding.block},
                {"output", binding.output},
                {"text", binding.text},
                {"old", TextOrNull(binding.oldSource)},
                {"new", TextOrNull(binding.newSource)}};
}

Json OutputVersionJson(const std::optional<OutputVersion>& version)
{
    if (!version)
        return nullptr;
    Json json{{"source", version->source}, {"tripTerms", version->tripTerms}};
    // The key appears only when false, so a complete version carries just source and tripTerms.
    if (!version->complete)
        json["complete"] = false; // the terms could not all be listed
    return json;
}

Json OutputJson(const OutputChange& output)
{
    return Json{{"block", output.block},
                {"output", output.output},
                {"text", output.text},
                {"address", AddressJson(output.oldAddress, output.newAddress)},
                {"old", OutputVersionJson(output.before)},
                {"new", OutputVersionJson(output.after)},
                {"behaviour", BehaviourName(output.behaviour)}};
}

template <typename Item, typename ToJson>
Json ListJson(const std::vector<Item>& items, ToJson toJson)
{
    Json list = Json::array();
    for (const Item& item : items)
        list.push_back(toJson(item));
    return list;
}

} // namespace

Json ChangesJson(const DiffVersion& before, const DiffVersion& after, const ConfigurationChanges& changes,
                 const std::vector<std::size_t>& retest)
{
    return Json{{"old", VersionJson(before)},
                {"new", VersionJson(after)},
                {"blocks", ListJson(changes.blocks, BlockJson)},
                {"functions", ListJson(changes.functions, FunctionJson)},
                {"bindings", ListJson(changes.bindings, BindingJson)},
                {"outputs", ListJson(changes.outputs, OutputJson)},
                {"retest", retest}};
}
