#pragma once
// The socket layer: one non-blocking datagram socket for the game's packets
// and any number of non-blocking stream sockets. Everything that arrives is
// turned into event records (packets, connected receive/accept/notify) once
// per main-loop pass. Stream calls take part in the journal: while recording
// their results are written, while playing they are read back and no socket
// is touched.
#include "platform/netAddress.h"
#include "base/types.h"

/// A socket as the game sees it: the system handle, used as a 32-bit tag.
typedef S32 NetSocket;
constexpr NetSocket InvalidSocket = -1;

namespace Net
{
enum Error : S32
{
   NoError = 0,
   WouldBlock = 3,
   NotASocket = 4,
   UnknownError = 5,
};

enum : U16
{
   DefaultPort = 28000,
};

/// Size of the text buffer addressToString writes into.
constexpr U32 AddressStringSize = 256;
/// Reads taken from one stream socket in one pass (each at most one receive
/// event's worth), so a fast peer cannot keep the main loop in the socket
/// layer; the rest waits for the next pass.
constexpr U32 MaxStreamReadsPerPass = 64;
/// Datagrams taken in one pass: a peer sending faster than the game reads
/// cannot hold the main loop; the rest waits in the system for the next
/// pass, which comes at once since the socket is still readable.
constexpr U32 MaxDatagramReadsPerPass = 32;
/// How long a connection whose owner closed it keeps bytes that wait for
/// the peer while the peer takes none of them; then they are given up, with
/// a line naming the peer.
constexpr U32 ClosingPatienceMs = 60000;
/// How often a listener whose connections wait for a free file descriptor
/// tries again, besides whenever the layer closes a socket.
constexpr U32 DescriptorRetryMs = 250;

/// False when the network cannot be used at all.
bool init();
/// Drops pending host lookups and closes the datagram socket.
void shutdown();
/// (Re)opens the datagram socket on the port; true when one is open.
bool openPort(S32 port);
/// The port the datagram socket is bound to (the one the system chose when
/// it was opened on port 0); 0 while none is open.
U16 getBoundPort();
/// Turns what arrived on the sockets into events; once per main-loop pass.
void process();

/// One datagram from the game's datagram socket.
Error sendto(const NetAddress* address, const U8* buffer, S32 bufferSize);

/// A stream socket; a listener opened on it may take a port whose last
/// connections are still winding down (but not one another socket listens on).
NetSocket openSocket();
Error closeSocket(NetSocket socket);
/// Binds to the port on $Pref::Net::BindAddress when that is a dotted address.
Error bind(NetSocket socket, U16 port);
Error listen(NetSocket socket, S32 maxPending);
/// The new connection (InvalidSocket when none); fills the peer's address.
/// When no file descriptor is free the listener rests (its input does not
/// end the idle wait) and is tried again once one may be.
NetSocket accept(NetSocket acceptSocket, NetAddress* remoteAddress);
Error setBlocking(NetSocket socket, bool blockingIO);
Error setBufferSize(NetSocket socket, S32 bufferSize);
Error setBroadcast(NetSocket socket, bool broadcastEnable);
/// Sends on a connected stream socket. What the system cannot take at once
/// waits here and goes out, in order, as the peer reads (process() hands it
/// on): NoError then. A socket closed with bytes waiting stays open until
/// they are sent, or until the peer has taken none for ClosingPatienceMs.
/// An error when the connection cannot carry anything more.
Error send(NetSocket socket, const U8* buffer, S32 bufferSize);
/// The bytes given to send on the socket that the system has not taken yet.
U64 waitingBytes(NetSocket socket);
/// Hands the system what waits to be sent, as far as it takes it, and posts
/// nothing: for an owner that holds the main loop (a stopped debugger).
void sendWaiting();
Error recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead);
/// The system's words for why the last failed socket call of this thread
/// failed.
const char* lastErrorText();

/// Whether input on a listening or accepted stream socket, which its owner
/// reads itself, ends the main loop's idle wait; listen and accept turn it
/// on. An owner that leaves such a socket unread for a while turns it off
/// meanwhile, or the unread input would end every wait at once.
void setWakesIdleWait(NetSocket socket, bool wakes);
/// Whether a connection's data is read (on by default). An owner that cannot
/// keep up turns it off for a while: what the peer sends, and its end, wait
/// in the system, which slows the peer, and do not end the idle wait.
void setReceiving(NetSocket socket, bool receiving);

/// A listening stream socket with the system's longest queue of waiting
/// connections, all of which are accepted at each pass and arrive as accept
/// events; InvalidSocket when the port cannot be bound. At the descriptor
/// limit connections wait in the queue, with one line saying so, until a
/// descriptor is free.
NetSocket openListenPort(U16 port);
/// Starts connecting (after a host lookup for names); the socket or
/// InvalidSocket. Progress arrives as notify events for the socket; after a
/// failure the socket stays open until its owner closes it.
NetSocket openConnectTo(const char* addressString);
/// Drops a pending host lookup for the socket and closes it. A connection's
/// number is not handed to a new socket before the next process(): events
/// already posted for it, handled meanwhile, cannot reach the next owner.
void closeConnectTo(NetSocket socket);
/// True for a socket closed by closeConnectTo since the last process(): an
/// event still posted for it has no one to go to and needs no word.
bool isClosing(NetSocket socket);
Error sendtoSocket(NetSocket socket, const U8* buffer, S32 bufferSize);

/// "ip:host:port", "host", "broadcast:port", "ipx:net:node:port" ...; names
/// are resolved synchronously. True on success.
bool stringToAddress(const char* addressString, NetAddress* address);
/// `string` has room for AddressStringSize bytes.
void addressToString(const NetAddress* address, char* string);
bool compareAddresses(const NetAddress* a1, const NetAddress* a2);
}
