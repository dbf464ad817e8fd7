// quenmoor-cli: the program's work without windows, one subcommand at a time. Started under the
// name quenmoor-batch (a link to it), it is the older "quenmoor-cli process".

#include "cli.h"

#include <QCoreApplication>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Picture conversion needs an application object but no window system: the tool shows nothing.
    QCoreApplication application(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (argc > 0 && std::filesystem::path(argv[0]).stem() == "quenmoor-batch")
        return quenmoor::cli::runBatchAlias(args, std::cout, std::cerr);
    return quenmoor::cli::runCli(args, std::cout, std::cerr, isatty(fileno(stdout)) != 0);
}
