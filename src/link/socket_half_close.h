#pragma once
// The platform file of the network link: the one socket call Qt does not offer.

#include <QtGlobal>

namespace orv {

// Ends the sending side of a connected TCP socket: the peer reads the end of the stream, while
// what it still sends can be read here. False when the system refuses.
bool shutdownSending(qintptr descriptor);

}  // namespace orv
