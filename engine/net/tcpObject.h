#pragma once
// A raw TCP socket for scripts: connect, listen, accept, send texts, and the
// incoming byte stream cut into lines for "onLine". The socket layer reports
// what happens to a socket as events carrying its tag; the game object hands
// them to the process* functions here, which find the object of the tag.
#include <string>

#include "platform/platformNet.h"
#include "sim/simObject.h"

struct ConnectedAcceptEvent;
struct ConnectedReceiveEvent;
struct ConnectedNotifyEvent;

class TCPObject : public SimObject
{
   typedef SimObject Parent;

public:
   enum State
   {
      Disconnected = 0,
      DNSResolved = 1,
      Connected = 2,
      Listening = 3,
   };
   enum
   {
      TableSize = 256,
      /// Longest line (without its end) delivered whole, however many
      /// receives it spans: 16 MB, as one whole read of a file. A peer that
      /// sends a longer one has its connection closed, with a line saying so.
      MaxLineLength = 16 * 1024 * 1024,
      /// Most bytes that may wait for a slow peer to take them: 64 MB. A
      /// send past it is not made, nor any after it; the connection closes
      /// once what waits is sent, with a line saying so, and the script hears
      /// "onDisconnect" at the next step.
      MaxWaitingBytes = 64 * 1024 * 1024,
   };

   TCPObject();
   ~TCPObject() override;
   DECLARE_CONOBJECT(TCPObject);

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;

   /// Cuts one line off the data (or keeps the rest for later) and returns
   /// the bytes consumed, at least one when `size` is not 0.
   virtual U32 onReceive(U8* buffer, U32 size);
   virtual void onLine(const char* line);
   virtual void onDNSResolved();
   virtual void onDNSFailed();
   virtual void onConnected();
   virtual void onConnectFailed();
   virtual void onConnectRequest(const NetAddress* address, NetSocket socket);
   virtual void onDisconnect();

   void connect(const char* address);
   void listen(U16 port);
   void disconnect();
   /// Every byte reaches the peer, in order, however slowly it reads (up to
   /// MaxWaitingBytes waiting); a disconnect comes after them.
   void send(const U8* buffer, U32 size);
   /// Hands the data to onReceive until all is consumed.
   void receive(U8* buffer, U32 size);

   NetSocket getSocket() const { return mTag; }
   S32 getState() const { return mState; }
   /// The bytes received after the last line end.
   const std::string& pendingLine() const { return mLine; }

   /// The object of a socket, or null.
   static TCPObject* find(NetSocket tag);

   // The socket events, as the game object receives them.
   static void processConnectedReceive(ConnectedReceiveEvent* event);
   static void processConnectedAccept(ConnectedAcceptEvent* event);
   static void processConnectedNotify(ConnectedNotifyEvent* event);

protected:
   /// Cuts one line from the data as onReceive does.
   U32 parseLine(U8* buffer, U32 size);
   /// A line has grown past MaxLineLength: says so, drops it and closes the
   /// connection, which the script hears as "onDisconnect".
   virtual void refuseLongLine();

   /// The object has handed the script all it may in this step: the rest of
   /// the data being received, all that arrives meanwhile and the end of the
   /// stream wait, in order, for the next step, and the socket is not read
   /// until they are taken in.
   void waitForNextStep();
   bool isWaiting() const { return mWaiting; }
   /// The next step has come: first the object's own unfinished work, which
   /// may wait again; then what waited is received.
   virtual void onNextStep() {}
   /// Takes a socket into the table (dropping the one held before).
   void addToTable(NetSocket tag);
   void removeFromTable();

   NetSocket mTag = InvalidSocket;
   TCPObject* mNext = nullptr;
   S32 mState = Disconnected;
   std::string mLine;

private:
   class NextStepEvent;
   class ClosedEvent;
   /// Says what a send past MaxWaitingBytes leaves unsent and closes.
   void refuseSend(U32 size, U64 waiting);
   void resume();
   /// Forgets what waited for the next step (the stream it came from is
   /// closed).
   void stopWaiting();

   bool mWaiting = false;
   /// Received while waiting, not yet handed to onReceive.
   std::string mHeld;
   /// The stream ended while waiting: its end is heard after what is held.
   bool mEndHeld = false;
   U32 mNextStepEvent = 0;
   /// The "onDisconnect" due after a refused send.
   U32 mClosedEvent = 0;
};
