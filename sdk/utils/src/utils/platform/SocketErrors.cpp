#include "utils/platform/SocketErrors.h"

#include <cerrno>

namespace utils::platform {

namespace {

struct ErrnoRow
{
    int error;
    int windows;
};

// EAGAIN and EWOULDBLOCK are one value on Linux; EINPROGRESS only comes from a non-blocking
// connect, which Windows reports as "would block".
constexpr ErrnoRow kErrnoRows[] = {
    {EBADF, kErrorInvalidHandle},
    {ENOMEM, kErrorNotEnoughMemory},
    {EINVAL, kErrorInvalidParameter},
    {EINTR, 10004},
    {EACCES, 10013},
    {EFAULT, 10014},
    {EMFILE, 10024},
    {EWOULDBLOCK, kWsaWouldBlock},
    {EINPROGRESS, kWsaWouldBlock},
    {EALREADY, kWsaAlready},
    {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},
    {ENETUNREACH, 10051},
    {ENETRESET, 10052},
    {ECONNABORTED, kWsaConnAborted},
    {ECONNRESET, kWsaConnReset},
    {EPIPE, 10058},
    {ENOBUFS, 10055},
    {EISCONN, kWsaIsConn},
    {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},
    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},
    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},
};

struct TextRow
{
    int code;
    const char *text;
};

constexpr TextRow kTextRows[] = {
    {0, "The operation completed successfully."},
    {2, "The system cannot find the file specified."},
    {5, "Access is denied."},
    {kErrorInvalidHandle, "The handle is invalid."},
    {kErrorNotEnoughMemory, "Not enough memory resources are available to process this command."},
    {kErrorGenFailure, "A device attached to the system is not functioning."},
    {kErrorBadNetName, "The network name cannot be found."},
    {kErrorInvalidParameter, "The parameter is incorrect."},
    {kErrorBufferOverflow, "The file name is too long."},
    {258, "The wait operation timed out."},
    {kErrorTimeout, "This operation returned because the timeout period expired."},
    {10004, "A blocking operation was interrupted by a call to WSACancelBlockingCall."},
    {10013, "An attempt was made to access a socket in a way forbidden by its access permissions."},
    {10014, "The system detected an invalid pointer address in attempting to use a pointer argument in a call."},
    {10022, "An invalid argument was supplied."},
    {10024, "Too many open sockets."},
    {kWsaWouldBlock, "A non-blocking socket operation could not be completed immediately."},
    {kWsaAlready, "An operation was attempted on a non-blocking socket that already had an operation in progress."},
    {10038, "An operation was attempted on something that is not a socket."},
    {10039, "A required address was omitted from an operation on a socket."},
    {10040, "A message sent on a datagram socket was larger than the internal message buffer or some other "
            "network limit, or the buffer used to receive a datagram into was smaller than the datagram itself."},
    {10041, "A protocol was specified in the socket function call that does not support the semantics of the "
            "socket type requested."},
    {10042, "An unknown, invalid, or unsupported option or level was specified in a getsockopt or setsockopt "
            "call."},
    {10043, "The requested protocol has not been configured into the system, or no implementation for it "
            "exists."},
    {10044, "The support for the specified socket type does not exist in this address family."},
    {10045, "The attempted operation is not supported for the type of object referenced."},
    {10046, "The protocol family has not been configured into the system or no implementation for it exists."},
    {10047, "An address incompatible with the requested protocol was used."},
    {10048, "Only one usage of each socket address (protocol/network address/port) is normally permitted."},
    {10049, "The requested address is not valid in its context."},
    {10050, "A socket operation encountered a dead network."},
    {10051, "A socket operation was attempted to an unreachable network."},
    {10052, "The connection has been broken due to keep-alive activity detecting a failure while the "
            "operation was in progress."},
    {kWsaConnAborted, "An established connection was aborted by the software in your host machine."},
    {kWsaConnReset, "An existing connection was forcibly closed by the remote host."},
    {10055, "An operation on a socket could not be performed because the system lacked sufficient buffer "
            "space or because a queue was full."},
    {kWsaIsConn, "A connect request was made on an already connected socket."},
    {10057, "A request to send or receive data was disallowed because the socket is not connected and (when "
            "sending on a datagram socket using a sendto call) no address was supplied."},
    {10058, "A request to send or receive data was disallowed because the socket had already been shut down "
            "in that direction with a previous shutdown call."},
    {10060, "A connection attempt failed because the connected party did not properly respond after a period "
            "of time, or established connection failed because connected host has failed to respond."},
    {10061, "No connection could be made because the target machine actively refused it."},
    {10064, "A socket operation failed because the destination host was down."},
    {10065, "A socket operation was attempted to an unreachable host."},
};

} // namespace

int windowsErrorFromErrno(int error)
{
    if (error == 0)
        return 0;
    for (const ErrnoRow &row : kErrnoRows) {
        if (row.error == error)
            return row.windows;
    }
    return kErrorGenFailure;
}

std::string describeWindowsError(int code)
{
    for (const TextRow &row : kTextRows) {
        if (row.code == code)
            return row.text;
    }
    return {};
}

} // namespace utils::platform
