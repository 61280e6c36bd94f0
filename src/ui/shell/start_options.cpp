/*
 * Turns the command line into StartOptions in one pass from left to right. A repeated option
 * overwrites its earlier value, and the first error ends the pass, leaving what was read before it
 * in the options.
 */
#include "ui/shell/start_options.h"

#include <QHostAddress>

namespace orv {

namespace {

bool parseAddress(const QString& text, quint32& out) {
    QHostAddress address;
    const QStringList parts = text.split(QLatin1Char('.'));
    // Exactly four parts are required, so a shortened form such as 10.1 is refused whatever
    // QHostAddress makes of it.
    if (parts.size() != 4 || !address.setAddress(text) ||
        address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    out = address.toIPv4Address();
    return true;
}

}  // namespace

bool parseStartOptions(const QStringList& arguments, StartOptions& options, QString& error) {
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // An option given last, without its value, matches no branch below and ends in the final
        // error, which lists the expected forms.
        const bool hasValue = i + 1 < arguments.size();
        if (arg == QLatin1String("--unit-address") && hasValue) {
            // The increment steps onto the value, so arguments[i] in the error text is the value,
            // not the option.
            if (!parseAddress(arguments[++i], options.unitAddress)) {
                error =
                    QStringLiteral("--unit-address expects A.B.C.D, not \"%1\"").arg(arguments[i]);
                return false;
            }
        } else if (arg == QLatin1String("--usb-id") && hasValue) {
            const auto id = parseUsbId(arguments[++i].toStdString());
            if (!id) {
                error = QStringLiteral("--usb-id expects VVVV:PPPP in hex, not \"%1\"")
                            .arg(arguments[i]);
                return false;
            }
            options.usbId = *id;
        } else if (arg == QLatin1String("--site") && hasValue) {
            options.siteFile = arguments[++i];
        } else {
            error = QStringLiteral(
                        "unknown option \"%1\" (known: --unit-address A.B.C.D, "
                        "--usb-id VVVV:PPPP, --site FILE)")
                        .arg(arg);
            return false;
        }
    }
    return true;
}

}  // namespace orv
