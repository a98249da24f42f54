#pragma once
// Math values on streams. Files and packets carry colours, points, normals and
// transforms in the encodings below; both ends of a file or a connection must
// agree on them bit for bit, so each is written field by field, little-endian,
// through the stream's own typed transfers.
#include "base/types.h"

class BitStream;
class ColorF;
class ColorI;
class MatrixF;
class Point3F;
class Stream;

// Colours travel as four bytes red, green, blue, alpha (a ColorF through its
// 8-bit form); they succeed only when all four bytes do.
bool readColor(Stream& stream, ColorI* value);
bool readColor(Stream& stream, ColorF* value);
bool writeColor(Stream& stream, const ColorI& value);
bool writeColor(Stream& stream, const ColorF& value);

/// Three floats x, y, z; true only when all three transfer.
bool readPoint3F(Stream& stream, Point3F* value);
bool writePoint3F(Stream& stream, const Point3F& value);

/// Two angles: bitCount + 1 bits around z, bitCount bits of elevation.
void writeNormalVector(BitStream& stream, const Point3F& v, U32 bitCount);
void readNormalVector(BitStream& stream, Point3F* v, U32 bitCount);
/// z with zBits bits, then the angle around z with angleBits bits.
void writeNormalVector(BitStream& stream, const Point3F& v, U32 angleBits, U32 zBits);
void readNormalVector(BitStream& stream, Point3F* v, U32 angleBits, U32 zBits);

/// Relative to the stream's compression point when one is set, in steps of
/// scale; a 2-bit width class tells the reader how many bits follow.
void writeCompressedPoint(BitStream& stream, const Point3F& p, F32 scale = 0.01f);
void readCompressedPoint(BitStream& stream, Point3F* p, F32 scale = 0.01f);

/// Translation and a normalised rotation quaternion (w rebuilt on read).
void writeAffineTransform(BitStream& stream, const MatrixF& m);
void readAffineTransform(BitStream& stream, MatrixF* m);

/// Writes a normal with bitCount bits and reads it back: the value a peer sees.
void quantizeNormal(const Point3F& in, Point3F* out, U32 bitCount);
