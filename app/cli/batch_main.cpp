// quenmoor-batch: the older name of "quenmoor-cli process", kept for scripts that call it.

#include "cli.h"

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    quenmoor::cli::CliContext context{"quenmoor-batch", std::cout, std::cerr};
    return quenmoor::cli::runCommand("process", args, context);
}
