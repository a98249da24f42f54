#include "gui/messages/messageVector.h"

#include <cstring>
#include <string>

#include "base/log.h"
#include "base/str.h"
#include "script/scriptScanner.h"
#include "core/fileStream.h"
#include "script/scriptFiles.h"

IMPLEMENT_CONOBJECT(MessageVector);

MessageVector::~MessageVector()
{
   for (MessageVectorLine& line : mLines)
      delete[] line.text;
   mLines.clear();
   mSpectators.clear();
}

bool MessageVector::onAdd()
{
   return Parent::onAdd();
}

void MessageVector::onRemove()
{
   // The spectators are let go before they hear of it, so one that reacts by
   // detaching or deleting something finds a list that no longer moves.
   const std::vector<MessageVectorSpectator> spectators = std::move(mSpectators);
   mSpectators.clear();
   for (const MessageVectorSpectator& spectator : spectators) {
      for (U32 i = getNumLines(); i > 0; i--)
         spectator.callback(spectator.userData, lineRemoved, i - 1);
      spectator.callback(spectator.userData, vectorRemoved, 0);
   }
   Parent::onRemove();
}

void MessageVector::insertLine(U32 index, const char* text, S32 tag)
{
   if (index > getNumLines())
      return;
   const size_t length = text ? std::strlen(text) : 0;
   char* copy = new char[length + 1];
   if (length)
      std::memcpy(copy, text, length);
   copy[length] = 0;
   mLines.insert(mLines.begin() + index, MessageVectorLine{copy, tag});
   notifySpectators(lineAdded, index);
}

void MessageVector::deleteLine(U32 index)
{
   if (index >= getNumLines())
      return;
   delete[] mLines[index].text;
   mLines.erase(mLines.begin() + index);
   notifySpectators(lineRemoved, index);
}

void MessageVector::notifySpectators(MessageVectorChange change, U32 index)
{
   // A spectator may unregister itself (or another) while it is told: the
   // list is read again at every step.
   for (size_t i = 0; i < mSpectators.size(); i++) {
      const MessageVectorSpectator spectator = mSpectators[i];
      spectator.callback(spectator.userData, change, index);
   }
}

bool MessageVector::isSpectator(void* userData) const
{
   for (const MessageVectorSpectator& spectator : mSpectators)
      if (spectator.userData == userData)
         return true;
   return false;
}

void MessageVector::registerSpectator(SpectatorCallback callback, void* userData)
{
   if (!callback || isSpectator(userData))
      return;
   mSpectators.push_back(MessageVectorSpectator{callback, userData});
   for (U32 i = 0; i < getNumLines(); i++)
      callback(userData, lineAdded, i);
}

void MessageVector::unregisterSpectator(void* userData)
{
   for (size_t i = 0; i < mSpectators.size(); i++) {
      if (mSpectators[i].userData != userData)
         continue;
      const MessageVectorSpectator spectator = mSpectators[i];
      for (U32 line = getNumLines(); line > 0; line--)
         spectator.callback(spectator.userData, lineRemoved, line - 1);
      // Found again: the replay may have changed the list.
      for (size_t j = 0; j < mSpectators.size(); j++)
         if (mSpectators[j].userData == userData) {
            mSpectators.erase(mSpectators.begin() + j);
            break;
         }
      return;
   }
   Con::errorf("MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!");
}

bool MessageVector::dumpToFile(const char* fileName, const char* header)
{
   Con::printf("Dumping message vector %s to %s...", getName() ? getName() : "", fileName ? fileName : "");
   // Opened as a script's file: confined to the game's own folders, and
   // known to the resource manager afterwards.
   FileStream file;
   if (!fileName || !ScriptFiles::openForWrite(file, fileName, File::WriteReplace, "MessageVector::dump"))
      return false;
   auto writeLine = [&](const char* text) {
      file.write(U32(std::strlen(text)), text);
      file.write(2, "\r\n");
   };
   if (header)
      writeLine(header);
   char count[16];
   Str::format(count, sizeof(count), "%d", S32(getNumLines()));
   writeLine(count);
   std::string escaped;
   for (const MessageVectorLine& line : mLines) {
      // An escape is at most four characters per byte of text.
      escaped.assign(std::strlen(line.text) * 4 + 1, '\0');
      expandEscape(escaped.data(), U32(escaped.size()), line.text);
      char tag[16];
      Str::format(tag, sizeof(tag), "%d ", line.tag);
      file.write(U32(std::strlen(tag)), tag);
      writeLine(escaped.c_str());
   }
   return file.close();
}
