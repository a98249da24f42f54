// JPEG through libjpeg. libjpeg's fatal errors would end the process; here
// they return through a jump to the reader or writer, which then fails.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>

#include "script/console.h"
#include "core/stream.h"
#include "xgl/gBitmap.h"

namespace
{
constexpr U32 kBufferSize = 4096;

// libjpeg's error state with the jump target behind it. pub must stay the first member: libjpeg
// hands back only a pointer to it, which errorExit casts to the whole struct.
struct ErrorManager
{
   jpeg_error_mgr pub;
   jmp_buf jump;
};

/// The kind of a sound JPEG that libjpeg stops at for want of the coding
/// process or sample size, or null when the error is a damaged file's.
const char* unsupportedKind(const jpeg_error_mgr& err)
{
   if (err.msg_code == JERR_BAD_PRECISION && err.msg_parm.i[0] == 12)
      return "12-bit JPEG";
   // Start-of-frame markers 0xC3 and 0xCB begin the lossless process.
   if (err.msg_code == JERR_SOF_UNSUPPORTED && (err.msg_parm.i[0] == 0xC3 || err.msg_parm.i[0] == 0xCB))
      return "lossless JPEG";
   return nullptr;
}

// libjpeg requires that this handler not return. It records the refusal first, then jumps to the
// setjmp that last filled this buffer: the caller's while the codec object is created,
// decodeJpeg's or encodeJpeg's after that.
[[noreturn]] void errorExit(j_common_ptr cinfo)
{
   // A file of a kind the engine does not read is no damaged file, and its
   // refusal says all there is to say of it.
   if (const char* kind = unsupportedKind(*cinfo->err))
      GBitmap::refuse("%s", kind);
   else {
      // The refusal carries libjpeg's words to the one line that names the
      // file; printed here too, they would come again at every attempt.
      char text[JMSG_LENGTH_MAX];
      (*cinfo->err->format_message)(cinfo, text);
      GBitmap::refuse("damaged JPEG: %s", text);
   }
   longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Takes the messages libjpeg does not stop for, such as the early end of data that fillInputBuffer
// reports; the default handler would print them to stderr.
void outputMessage(j_common_ptr cinfo)
{
   char text[JMSG_LENGTH_MAX];
   (*cinfo->err->format_message)(cinfo, text);
   Con::warnf("JPEG: %s", text);
}

void setUpErrors(ErrorManager& errors)
{
   // Fills in every handler, so the two replacements must come after it.
   jpeg_std_error(&errors.pub);
   errors.pub.error_exit = errorExit;
   errors.pub.output_message = outputMessage;
}

// Feeds libjpeg from a Stream one buffer at a time. As in ErrorManager, pub comes first so that
// cinfo->src can be cast back.
struct Source
{
   jpeg_source_mgr pub;
   Stream* stream;
   bool startOfFile;
   JOCTET buffer[kBufferSize];
};

void initSource(j_decompress_ptr cinfo)
{
   reinterpret_cast<Source*>(cinfo->src)->startOfFile = true;
}

// Refills the buffer and returns TRUE in every case, so libjpeg never suspends. A first read that
// gives nothing is a fatal error; a later one only warns, so a file cut short within its picture
// data can still give a picture.
boolean fillInputBuffer(j_decompress_ptr cinfo)
{
   Source* src = reinterpret_cast<Source*>(cinfo->src);
   U32 n = GBitmap::readAvailable(*src->stream, kBufferSize, src->buffer);
   if (n == 0) {
      if (src->startOfFile)
         ERREXIT(cinfo, JERR_INPUT_EMPTY);
      WARNMS(cinfo, JWRN_JPEG_EOF);
      // A truncated image still ends: hand the decoder an end-of-image marker.
      src->buffer[0] = 0xFF;
      src->buffer[1] = JPEG_EOI;
      n = 2;
   }
   src->pub.next_input_byte = src->buffer;
   src->pub.bytes_in_buffer = n;
   src->startOfFile = false;
   return TRUE;
}

// Skips across refills. With 100 bytes buffered and 5000 to skip, 4900 remain after the first
// pass; a full refill of 4096 leaves 804, and the next buffer is advanced by that much.
void skipInputData(j_decompress_ptr cinfo, long count)
{
   Source* src = reinterpret_cast<Source*>(cinfo->src);
   if (count <= 0)
      return;
   while (count > long(src->pub.bytes_in_buffer)) {
      count -= long(src->pub.bytes_in_buffer);
      fillInputBuffer(cinfo);
   }
   src->pub.next_input_byte += count;
   src->pub.bytes_in_buffer -= size_t(count);
}

// Nothing to release. The stream may stand beyond the end of the picture, because whole buffers
// are read ahead.
void termSource(j_decompress_ptr) {}

struct Destination
{
   jpeg_destination_mgr pub;
   Stream* stream;
   JOCTET buffer[kBufferSize];
};

void initDestination(j_compress_ptr cinfo)
{
   Destination* dest = reinterpret_cast<Destination*>(cinfo->dest);
   dest->pub.next_output_byte = dest->buffer;
   dest->pub.free_in_buffer = kBufferSize;
}

// libjpeg calls this when the buffer is full and expects all of it written, whatever
// free_in_buffer says at that moment.
boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
   Destination* dest = reinterpret_cast<Destination*>(cinfo->dest);
   if (!dest->stream->write(kBufferSize, dest->buffer))
      ERREXIT(cinfo, JERR_FILE_WRITE);
   dest->pub.next_output_byte = dest->buffer;
   dest->pub.free_in_buffer = kBufferSize;
   return TRUE;
}

// Writes the part of the last buffer in use: with 96 bytes free, 4000 go out. jpeg_finish_compress
// calls it, so an encode that fails earlier leaves those bytes unwritten.
void termDestination(j_compress_ptr cinfo)
{
   Destination* dest = reinterpret_cast<Destination*>(cinfo->dest);
   const U32 remaining = kBufferSize - U32(dest->pub.free_in_buffer);
   if (remaining)
      dest->stream->write(remaining, dest->buffer);
   if (dest->stream->getStatus() != Stream::Ok)
      ERREXIT(cinfo, JERR_FILE_WRITE);
}

bool decodeJpeg(GBitmap& bitmap, jpeg_decompress_struct& cinfo, ErrorManager& errors)
{
   // Aims the jump at this frame, so that an error in the calls below comes back here as false and
   // readJPEG still gets to destroy the decoder.
   if (setjmp(errors.jump))
      return false;
   jpeg_read_header(&cinfo, TRUE);
   GBitmap::BitmapFormat format;
   if (cinfo.out_color_space == JCS_GRAYSCALE)
      format = GBitmap::Alpha;
   else if (cinfo.out_color_space == JCS_RGB)
      format = GBitmap::RGB;
   else if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
      return GBitmap::refuse("CMYK JPEG");
   else
      return GBitmap::refuse("JPEG of colour space %d", S32(cinfo.jpeg_color_space));
   // Makes the output size known before decoding starts, so an oversized picture is refused before
   // its rows are allocated.
   jpeg_calc_output_dimensions(&cinfo);
   if (!GBitmap::isReadableSize(cinfo.output_width, cinfo.output_height, GBitmap::bytesPerPixelOf(format)))
      return GBitmap::refuseSize("JPEG", cinfo.output_width, cinfo.output_height, GBitmap::bytesPerPixelOf(format));
   // libjpeg writes output_components bytes for each pixel; a mismatch with the bitmap's format
   // would overrun its rows.
   if (U32(cinfo.output_components) != GBitmap::bytesPerPixelOf(format))
      return GBitmap::refuse("JPEG of %u colour components", U32(cinfo.output_components));
   jpeg_start_decompress(&cinfo);
   bitmap.allocateBitmap(cinfo.output_width, cinfo.output_height, false, format);
   while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = bitmap.getAddress(0, S32(cinfo.output_scanline));
      // One row is asked for at a time, straight into the bitmap. Stopping at any other count
      // keeps the loop from spinning without progress.
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
         return false;
   }
   jpeg_finish_decompress(&cinfo);
   return true;
}

bool encodeJpeg(const GBitmap& bitmap, jpeg_compress_struct& cinfo, ErrorManager& errors)
{
   if (setjmp(errors.jump))
      return false;
   cinfo.image_width = bitmap.getWidth();
   cinfo.image_height = bitmap.getHeight();
   cinfo.input_components = int(bitmap.getBytesPerPixel());
   cinfo.in_color_space = bitmap.getFormat() == GBitmap::RGB ? JCS_RGB : JCS_GRAYSCALE;
   // The defaults depend on in_color_space, so that is set first; the quality comes after because
   // this call resets it.
   jpeg_set_defaults(&cinfo);
   jpeg_set_quality(&cinfo, GBitmap::jpegQuality, FALSE);
   jpeg_start_compress(&cinfo, TRUE);
   while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<U8*>(bitmap.getAddress(0, S32(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
   }
   jpeg_finish_compress(&cinfo);
   return true;
}
}

bool GBitmap::readJPEG(Stream& stream)
{
   jpeg_decompress_struct cinfo;
   ErrorManager errors;
   // The handlers must be in place before the decoder is created, since creating it can already
   // fail.
   setUpErrors(errors);
   cinfo.err = &errors.pub;
   if (setjmp(errors.jump))
      return false;
   jpeg_create_decompress(&cinfo);

   // Attached only after jpeg_create_decompress, which clears the rest of cinfo. It has to live
   // until the decoder is destroyed.
   Source source;
   source.pub.init_source = initSource;
   source.pub.fill_input_buffer = fillInputBuffer;
   source.pub.skip_input_data = skipInputData;
   source.pub.resync_to_restart = jpeg_resync_to_restart;
   source.pub.term_source = termSource;
   // An empty buffer makes libjpeg call fillInputBuffer for the very first byte.
   source.pub.bytes_in_buffer = 0;
   source.pub.next_input_byte = nullptr;
   source.stream = &stream;
   source.startOfFile = true;
   cinfo.src = &source.pub;

   const bool ok = decodeJpeg(*this, cinfo, errors);
   jpeg_destroy_decompress(&cinfo);
   // The failure may have come after the bitmap was allocated, so a partly decoded picture is
   // dropped.
   if (!ok)
      deleteImage();
   return ok;
}

bool GBitmap::writeJPEG(Stream& stream) const
{
   // Both one-channel formats are written as greyscale. A height equal to MaxWriteRows is already
   // refused.
   if ((format != RGB && format != Alpha && format != Luminance) || !pixels || height >= MaxWriteRows)
      return false;
   jpeg_compress_struct cinfo;
   ErrorManager errors;
   setUpErrors(errors);
   cinfo.err = &errors.pub;
   if (setjmp(errors.jump))
      return false;
   jpeg_create_compress(&cinfo);

   Destination dest;
   dest.pub.init_destination = initDestination;
   dest.pub.empty_output_buffer = emptyOutputBuffer;
   dest.pub.term_destination = termDestination;
   dest.stream = &stream;
   cinfo.dest = &dest.pub;

   const bool ok = encodeJpeg(*this, cinfo, errors);
   jpeg_destroy_compress(&cinfo);
   return ok;
}
