// vantrel: the main window.
#include <QApplication>
#include <QCommandLineParser>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/CVantrelApp.h"
#include "platform/PortMap.h"

namespace {

// True when any platform variable is non-empty or a -platform option is given, since Qt can then
// show the window without X or Wayland (for example on the vnc platform); a variable set to an
// empty string counts as unset.
bool HasDisplay(int argc, char** argv) {
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    return false;
}

void ExplainNoDisplay(const char* program) {
    std::fprintf(stderr,
                 "vantrel: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not "
                 "set).\n"
                 "Run it on a virtual display, for example for a picture after one poll:\n"
                 "    xvfb-run -a %s --demo --grab /tmp/vantrel.png\n"
                 "or serve the window over VNC (no password: trusted networks or an SSH tunnel "
                 "only)\nand connect a VNC viewer to port 5900:\n"
                 "    %s --demo -platform vnc:size=800x600:port=5900\n",
                 program, program);
}

// --help and --version answer on the terminal, display or not.
bool AsksForHelpOrVersion(int argc, char** argv) {
    // Only exact matches count, so a combined form such as "--help=x" is not caught here.
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

struct WindowOptions {
    QCommandLineOption demo{
        QStringLiteral("demo"),
        QStringLiteral("A simulated instrument answers as the selected model.")};
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Use COM port N for this run."),
                            QStringLiteral("N")};
    QCommandLineOption device{QStringLiteral("device"),
                              QStringLiteral("Use the serial device at PATH for this run."),
                              QStringLiteral("PATH")};
    QCommandLineOption grab{
        QStringLiteral("grab"),
        QStringLiteral("Poll once, save a picture of the window to FILE, exit."),
        QStringLiteral("FILE")};
};

void Describe(QCommandLineParser& parser, const WindowOptions& options) {
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION_TEXT));
    parser.setApplicationDescription(
        QStringLiteral("Flow instrument configuration and diagnostics"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({options.demo, options.port, options.device, options.grab});
}

}  // namespace

int main(int argc, char** argv) {
    const WindowOptions options;
    // This is checked before the display test, so help and version work on a machine with no
    // display; a QCoreApplication needs none.
    if (AsksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        Describe(parser, options);
        parser.process(app);  // prints and exits
        return 0;
    }
    // Exit code 1 means no display; code 2 is used below for an unusable --port or --device.
    if (!HasDisplay(argc, argv)) {
        ExplainNoDisplay(argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    // Qt adopts the user's locale for the C library too; numbers shown and
    // sent must keep the decimal point the instruments and texts expect.
    std::setlocale(LC_NUMERIC, "C");

    QCommandLineParser parser;
    Describe(parser, options);
    parser.process(app);
    // A reference to the options, so each name is the same option object that was registered with
    // the parser.
    const auto& [demo, port, device, grab] = options;

    MainWindowEnvironment env;
    env.demo = parser.isSet(demo);
    if (parser.isSet(port)) {
        bool ok = false;
        const int n = parser.value(port).toInt(&ok);
        // A value that is not a number (such as "COM3"), or one outside 1 to 255, is rejected
        // before the window is built.
        if (!ok || n < 1 || n > 255) {
            std::fprintf(stderr, "vantrel: --port takes a number from 1 to 255\n");
            return 2;
        }
        env.portOverride = n;
    }
    if (parser.isSet(device)) {
        const std::string path = parser.value(device).toStdString();
        // The path is added for this session first, and its port number is then asked of a new
        // PortMap.
        vantrel::PortMap::AddSessionPath(path);
        const auto n = vantrel::PortMap().NumberFor(path);
        if (!n) {
            std::fprintf(stderr, "vantrel: %s cannot be used as a serial port\n", path.c_str());
            return 2;
        }
        // When both --port and --device are given, --device wins because it is read second.
        env.portOverride = *n;
    }
    if (env.portOverride) env.demo = false;  // a named port means the real instrument

    CVantrelApp vantrelApp(std::move(env));
    // The grab path is set before InitInstance, which runs the application and gives its exit
    // code.
    if (parser.isSet(grab)) vantrelApp.SetGrabPath(parser.value(grab));
    return vantrelApp.InitInstance();
}
