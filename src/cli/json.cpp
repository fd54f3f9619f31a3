/*
 * Formats JSON for the headless tool's standard output and files.
 */
#include "cli/json.h"

std::string JsonText(const nlohmann::ordered_json& json)
{
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
