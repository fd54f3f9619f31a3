/*
 * Runs RunCli on the arguments after the program name, with a bridge made from the given port or
 * else from the environment.
 */
#include "cli/run_cli.h"

#include "link/bridge_choice.h"

#include <iostream>

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return RunCli(arguments, std::cin, std::cout, std::cerr, [](const std::optional<std::string>& port) {
        return port ? MakeBridge(port) : MakeBridgeFromEnvironment();
    });
}
