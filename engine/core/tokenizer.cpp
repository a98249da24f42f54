/*
 * Holds one text in a buffer it owns and cuts it into tokens by moving a byte position through it.
 * Both open calls load the rest of a stream into a fresh array, hand that over and rewind. A newly
 * read token overwrites the single token buffer, so a caller that needs one for longer must copy
 * it. A flag marks a token as handed back; reading, looking ahead and moving all take account of
 * it. Lines count from 0.
 */
#include "core/tokenizer.h"

#include "core/fileStream.h"
#include "base/platformAssert.h"
#include "base/str.h"

Tokenizer::Tokenizer()
   : mBuffer(nullptr), mBufferSize(0), mCurrPos(0), mCurrLine(0), mStartPos(0), mPrevPos(0),
     mTokenIsCurrent(false)
{
   mFileName[0] = '\0';
   mToken[0] = '\0';
}

Tokenizer::~Tokenizer()
{
   delete[] mBuffer;
}

// Takes ownership of text, which must come from new[] because it is released with delete[].
void Tokenizer::setText(const char* name, char* text, U32 size)
{
   delete[] mBuffer;
   mBuffer = text;
   mBufferSize = size;
   Str::copyN(mFileName, name ? name : "", MaxNameLength - 1);
   mFileName[MaxNameLength - 1] = '\0';
   reset();
}

bool Tokenizer::openFile(const char* path)
{
   FileStream stream;
   if (!stream.open(path, File::Read))
      return false;
   return loadStream(&stream, path);
}

bool Tokenizer::openStream(Stream* stream)
{
   return loadStream(stream, "");
}

bool Tokenizer::loadStream(Stream* stream, const char* name)
{
   const U32 position = stream->getPosition();
   const U32 size = stream->getStreamSize();
   // A stream at or past its end gives 0, where the plain subtraction could wrap to a huge count.
   // An empty text then loads successfully without a read.
   const U32 count = size > position ? size - position : 0;
   // One spare byte keeps the copy terminated.
   char* text = new char[count + 1];
   if (count && !stream->read(count, text))
   {
      // setText has not run yet, so after a failed read the previous text and position stay in
      // use.
      delete[] text;
      return false;
   }
   text[count] = '\0';
   setText(name, text, count);
   return true;
}

void Tokenizer::reset()
{
   mCurrPos = 0;
   mCurrLine = 0;
   mStartPos = 0;
   mPrevPos = 0;
   mToken[0] = '\0';
   mTokenIsCurrent = false;
}

void Tokenizer::skipToLineEnd()
{
   while (mCurrPos < mBufferSize && mBuffer[mCurrPos] != '\r' && mBuffer[mCurrPos] != '\n')
      ++mCurrPos;
}

void Tokenizer::skipLineEnds()
{
   // Every line end counts, so blank lines keep the line number true; CR LF is one.
   while (mCurrPos < mBufferSize && (mBuffer[mCurrPos] == '\r' || mBuffer[mCurrPos] == '\n'))
   {
      // The CR of a CR LF pair is passed over uncounted and its LF counts, so CR LF CR LF adds 2.
      if (mBuffer[mCurrPos] == '\n' || mCurrPos + 1 >= mBufferSize || mBuffer[mCurrPos + 1] != '\n')
         ++mCurrLine;
      ++mCurrPos;
   }
}

bool Tokenizer::advanceToken(bool crossLine, bool assertAvailable)
{
   // A handed-back token is returned as it stands, whatever crossLine says, and the position does
   // not move.
   if (mTokenIsCurrent)
   {
      mTokenIsCurrent = false;
      return true;
   }

   mPrevPos = mStartPos;
   mStartPos = mCurrPos;
   U32 length = 0;
   auto append = [&](char c) {
      // Surplus characters are dropped but still consumed, so the tail of an over-long token does
      // not turn up as the next one.
      if (length < MaxTokenLength - 1)
         mToken[length++] = c;
   };

   bool done = false;
   while (!done && mCurrPos < mBufferSize)
   {
      const char c = mBuffer[mCurrPos];
      switch (c)
      {
         case ' ':
         case '\t':
            if (length)
               done = true;
            else
               ++mCurrPos;
            break;

         case '\r':
         case '\n':
            // The line end behind a token stays unread, so getCurrentLine still gives that token's
            // line. Without crossLine, further calls find nothing until one may cross.
            if (length || !crossLine)
               done = true;
            else
               skipLineEnds();
            break;

         // A quote joins what is already gathered, and its closing mark ends the token: ab"c d"e
         // reads as abc d, then e.
         case '"':
         {
            const U32 quoteLine = mCurrLine;
            ++mCurrPos;
            for (;;)
            {
               if (mCurrPos >= mBufferSize)
               {
                  AssertFatal(false, formatTempText("End of file before quote closed.  Quote started: (%s: %d)",
                                                    mFileName, S32(quoteLine)));
                  break;
               }
               const char q = mBuffer[mCurrPos];
               if (q == '\r' || q == '\n')
               {
                  AssertFatal(false, formatTempText("End of line reached before end of quote.  Quote started: (%s: %d)",
                                                    mFileName, S32(quoteLine)));
                  break;
               }
               ++mCurrPos;
               if (q == '"')
                  break;
               append(q);
            }
            done = true;
            break;
         }

         case '/':
            // A single slash is an ordinary character: a/b is one token, while a//b gives a and a
            // comment.
            if (mCurrPos + 1 < mBufferSize && mBuffer[mCurrPos + 1] == '/')
            {
               skipToLineEnd();
               if (length)
                  done = true;
               break;
            }
            append(c);
            ++mCurrPos;
            break;

         default:
            append(c);
            ++mCurrPos;
            break;
      }
   }
   mToken[length] = '\0';

   if (assertAvailable && length == 0)
      AssertFatal(false, formatTempText("Error parsing: %s at or around line: %d", mFileName, S32(mCurrLine)));
   return length != 0;
}

bool Tokenizer::regressToken()
{
   // After a read that found nothing the token is empty, so there is nothing to hand back.
   mTokenIsCurrent = mToken[0] != '\0';
   return mTokenIsCurrent;
}

bool Tokenizer::setCurrentPos(U32 position)
{
   // Otherwise the next read would return the handed-back token instead of the one at the new
   // position.
   mTokenIsCurrent = false;
   mCurrPos = position < mBufferSize ? position : mBufferSize;
   return advanceToken(true);
}

bool Tokenizer::findToken(U32 start, const char* text)
{
   bool available = setCurrentPos(start);
   while (available)
   {
      // The match stays the current token, so the next advanceToken reads what follows it.
      if (tokenICmp(text))
         return true;
      available = advanceToken(true);
   }
   return false;
}

bool Tokenizer::tokenAvailable() const
{
   if (mTokenIsCurrent)
      return true;
   // Looks ahead with a position of its own, so nothing is consumed.
   U32 pos = mCurrPos;
   while (pos < mBufferSize && (mBuffer[pos] == ' ' || mBuffer[pos] == '\t'))
      ++pos;
   if (pos >= mBufferSize || mBuffer[pos] == '\r' || mBuffer[pos] == '\n')
      return false;
   return !(mBuffer[pos] == '/' && pos + 1 < mBufferSize && mBuffer[pos + 1] == '/');
}

bool Tokenizer::tokenICmp(const char* text) const
{
   return Str::compareNoCase(mToken, text) == 0;
}
