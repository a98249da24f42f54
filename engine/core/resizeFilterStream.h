#pragma once
// A window [start, start + size) of an inner stream, seen as a stream of its
// own (stored archive entries). Nothing is copied; the inner stream's
// position is restored after every read.
#include "core/filterStream.h"

class ResizeFilterStream : public FilterStream
{
public:
   ResizeFilterStream();
   ~ResizeFilterStream() override;

   /// The window starts as the whole inner stream with status EOS; set the
   /// window with setStreamOffset before reading.
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   /// False unless start lies inside the inner stream and the window ends
   /// within it.
   bool setStreamOffset(U32 start, U32 size);

   U32 getPosition() const override;
   /// Positions at or past the window's size clamp to its end and fail.
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mStreamLength; }

protected:
   /// A read running past the window delivers what is left and succeeds; the
   /// next read then fails with EOS.
   bool _read(U32 size, void* buffer) override;

private:
   Stream* mStream;
   U32 mStartOffset;
   U32 mStreamLength;
   U32 mCurrOffset;
};
