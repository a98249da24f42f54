#pragma once
// An ordered list of text lines, each with an integer tag, that scripts fill
// and query (a chat log, a message history). Observers register as
// spectators and hear of every insertion and removal, in order, so that a
// view can mirror the list line by line.
#include <deque>
#include <vector>

#include "sim/simObject.h"

enum MessageVectorChange
{
   lineAdded = 0,
   lineRemoved = 1,
   vectorRemoved = 2,
};

class MessageVector : public SimObject
{
   typedef SimObject Parent;

public:
   typedef void (*SpectatorCallback)(void* userData, MessageVectorChange change, U32 index);

   struct MessageVectorLine
   {
      char* text;
      S32 tag;
   };

   MessageVector() = default;
   ~MessageVector() override;
   DECLARE_CONOBJECT(MessageVector);

   bool onAdd() override;
   void onRemove() override;

   virtual void insertLine(U32 index, const char* text, S32 tag);
   virtual void deleteLine(U32 index);

   void registerSpectator(SpectatorCallback callback, void* userData);
   void unregisterSpectator(void* userData);
   bool isSpectator(void* userData) const;

   /// Writes the header (when given), the line count and every line as
   /// "tag text" with its control characters escaped; false when the file
   /// cannot be opened for writing.
   bool dumpToFile(const char* fileName, const char* header = nullptr);

   U32 getNumLines() const { return U32(mLines.size()); }
   const MessageVectorLine& getLine(U32 index) const { return mLines[index]; }

private:
   struct MessageVectorSpectator
   {
      SpectatorCallback callback;
      void* userData;
   };
   void notifySpectators(MessageVectorChange change, U32 index);

   /// A log gains lines at one end and loses them at the other.
   std::deque<MessageVectorLine> mLines;
   std::vector<MessageVectorSpectator> mSpectators;
};
