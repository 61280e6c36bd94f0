/*
 * Half-closes a TCP socket through the system's own shutdown call, after turning down negative
 * descriptors, which name no socket.
 */
#include "link/socket_half_close.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace orv {

bool shutdownSending(qintptr descriptor) {
    if (descriptor < 0) return false;
#ifdef _WIN32
    return ::shutdown(SOCKET(descriptor), SD_SEND) == 0;
#else
    return ::shutdown(int(descriptor), SHUT_WR) == 0;
#endif
}

}  // namespace orv
