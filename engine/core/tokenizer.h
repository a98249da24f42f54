#pragma once
// Splits a text into white-space separated tokens, line by line. Double quotes
// group a token (the quotes are dropped) and "//" starts a comment that runs to
// the end of the line.
#include "base/types.h"

class Stream;

class Tokenizer
{
public:
   enum
   {
      MaxNameLength = 1024,
      MaxTokenLength = 1024,
   };

   Tokenizer();
   ~Tokenizer();
   Tokenizer(const Tokenizer&) = delete;
   Tokenizer& operator=(const Tokenizer&) = delete;

   bool openFile(const char* path);
   /// Takes a copy of the stream's bytes from its position to its end.
   bool openStream(Stream* stream);

   /// Back to the start of the text, line 0, no token.
   void reset();
   /// Reads the next token. Without crossLine it stops at the end of the line.
   /// True when a token was read; with assertAvailable, finding none is reported
   /// as a parse error. Tokens longer than MaxTokenLength - 1 characters keep
   /// their first MaxTokenLength - 1 characters.
   bool advanceToken(bool crossLine, bool assertAvailable = false);
   /// The next advanceToken yields the current token again.
   bool regressToken();
   /// Moves to a byte position and reads the token there (crossing lines).
   bool setCurrentPos(U32 position);
   /// From the given position (0 by default), reads tokens until one equals
   /// the text ignoring case.
   bool findToken(U32 start, const char* text);
   bool findToken(const char* text) { return findToken(0, text); }
   /// True when another token follows on the current line.
   bool tokenAvailable() const;

   const char* getToken() const { return mToken; }
   bool tokenICmp(const char* text) const;
   bool endOfFile() const { return mCurrPos >= mBufferSize; }
   U32 getCurrentPos() const { return mCurrPos; }
   U32 getCurrentLine() const { return mCurrLine; }
   const char* getFileName() const { return mFileName; }

private:
   char mFileName[MaxNameLength];
   char* mBuffer;
   U32 mBufferSize;
   U32 mCurrPos;
   U32 mCurrLine;
   U32 mStartPos;
   U32 mPrevPos;
   char mToken[MaxTokenLength];
   bool mTokenIsCurrent;

   bool loadStream(Stream* stream, const char* name);
   void setText(const char* name, char* text, U32 size);
   void skipToLineEnd();
   void skipLineEnds();
};
