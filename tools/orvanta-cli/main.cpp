// orvanta-cli: the installer's command-line tool for backing up, restoring and inspecting units.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli_options.h"
#include "device/file_fault.h"
#include "fleet_command.h"
#include "help_text.h"
#include "orvanta_version.h"
#include "preset_command.h"
#include "terminal.h"
#include "unit_command.h"

int main(int argc, char** argv) {
    using namespace orv;
    using namespace orv::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "orvanta-cli " ORVANTA_VERSION "\n";
        return kExitOk;
    }
    const ParseResult parsed = parseArguments(args);
    if (!parsed.ok) {
        std::cerr << "orvanta-cli: " << parsed.error << "\nSee \"orvanta-cli --help\".\n";
        return kExitUsage;
    }
    Options options = parsed.options;
    if (options.command == Command::Help) {
        std::cout << helpText(options.helpTopic);
        return kExitOk;
    }
    // A file that cannot be saved where it is asked for is said before any unit is reached.
    if (const std::string out = options.outputPath(); !out.empty())
        if (const std::string fault = outputFolderFault(out); !fault.empty()) {
            std::cerr << "orvanta-cli: " << out << ": " << fault << "\n";
            return kExitUsage;
        }
    if (options.isFleetCommand()) {
        QCoreApplication app(argc, argv);
        // Qt took the user's locale; numbers in tables and JSON keep a decimal point.
        std::setlocale(LC_NUMERIC, "C");
        FleetCommand fleet(options, std::cout, std::cerr, standardErrorIsTerminal(),
                           [](const std::string& name) { return std::getenv(name.c_str()); });
        QObject::connect(&fleet, &FleetCommand::finished, &app,
                         [](int code) { QCoreApplication::exit(code); });
        QTimer::singleShot(0, &fleet, &FleetCommand::start);
        return app.exec();
    }
    // The reports draw text, which needs the GUI side of Qt, but never a window: the offscreen
    // platform works without a display.
    std::unique_ptr<QCoreApplication> app;
    if (options.isReport()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
    }
    if (!options.isUnitCommand()) return runPresetCommand(options, std::cout, std::cerr);
    std::string error;
    if (!resolvePassword(options, std::getenv(kPasswordVariable), std::cin, error)) {
        std::cerr << "orvanta-cli: " << error << "\n";
        return kExitUsage;
    }

    if (!app) {
        app = std::make_unique<QCoreApplication>(argc, argv);
        // Qt took the user's locale; numbers in tables and JSON keep a decimal point.
        std::setlocale(LC_NUMERIC, "C");
    }
    // The progress bar only on a terminal, and not between traffic-log lines.
    UnitCommand command(options, std::cout, std::cerr,
                        standardErrorIsTerminal() && !options.verbose);
    QObject::connect(&command, &UnitCommand::finished, app.get(),
                     [](int code) { QCoreApplication::exit(code); });
    QTimer::singleShot(0, &command, &UnitCommand::start);
    return app->exec();
}
