#!/usr/bin/python3
"""tools/makeTestBitmapFont.py OUT.ttf: writes the small colour bitmap face of
the font tests (tests/support/fonts/colorBitmapSample.ttf). Like the colour
emoji faces systems ship, it has no outlines: its one glyph, for "x", is a
16-pixel PNG picture in a CBDT strike, so it can be drawn at that size only.
Needs python3-fonttools (Debian)."""
import os
import struct
import sys
import tempfile
import zlib

from fontTools.fontBuilder import FontBuilder

PIXELS = 16
UNITS = 2048


def png(size, rgba):
    """A size x size PNG of one colour."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\0" + bytes(rgba) * size for _ in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def line_metrics(direction):
    values = dict(ascender=PIXELS, descender=0, widthMax=PIXELS, caretSlopeNumerator=0, caretSlopeDenominator=0,
                  caretOffset=0, minOriginSB=0, minAdvanceSB=0, maxBeforeBL=PIXELS, minAfterBL=0, pad1=0, pad2=0)
    tags = "".join('<%s value="%d"/>' % item for item in values.items())
    return '<sbitLineMetrics direction="%s">%s</sbitLineMetrics>' % (direction, tags)


def strikes_xml():
    picture = png(PIXELS, (200, 40, 40, 255)).hex()
    return """<?xml version="1.0" encoding="UTF-8"?>
<ttFont sfntVersion="\\x00\\x01\\x00\\x00" ttLibVersion="4.38">
  <CBLC>
    <header version="3.0"/>
    <strike index="0">
      <bitmapSizeTable>
        %s
        %s
        <colorRef value="0"/>
        <startGlyphIndex value="1"/>
        <endGlyphIndex value="1"/>
        <ppemX value="%d"/>
        <ppemY value="%d"/>
        <bitDepth value="32"/>
        <flags value="1"/>
      </bitmapSizeTable>
      <eblc_index_sub_table_1 imageFormat="17" firstGlyphIndex="1" lastGlyphIndex="1">
        <glyphLoc name="x"/>
      </eblc_index_sub_table_1>
    </strike>
  </CBLC>
  <CBDT>
    <header version="3.0"/>
    <strikedata index="0">
      <cbdt_bitmap_format_17 name="x">
        <SmallGlyphMetrics>
          <height value="%d"/>
          <width value="%d"/>
          <BearingX value="0"/>
          <BearingY value="%d"/>
          <Advance value="%d"/>
        </SmallGlyphMetrics>
        <rawimagedata>%s</rawimagedata>
      </cbdt_bitmap_format_17>
    </strikedata>
  </CBDT>
</ttFont>
""" % (line_metrics("hori"), line_metrics("vert"), PIXELS, PIXELS, PIXELS, PIXELS, PIXELS, PIXELS, picture)


def main(out):
    builder = FontBuilder(UNITS, isTTF=True)
    builder.setupGlyphOrder([".notdef", "x"])
    builder.setupCharacterMap({ord("x"): "x"})
    builder.setupHorizontalMetrics({".notdef": (UNITS, 0), "x": (UNITS, 0)})
    builder.setupHorizontalHeader(ascent=UNITS, descent=0)
    builder.setupNameTable({"familyName": "Color Bitmap Sample", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=UNITS, sTypoDescender=0, usWinAscent=UNITS, usWinDescent=0)
    builder.setupPost()
    builder.setupMaxp()
    with tempfile.NamedTemporaryFile("w", suffix=".ttx", delete=False) as xml:
        xml.write(strikes_xml())
    try:
        builder.font.importXML(xml.name)
    finally:
        os.unlink(xml.name)
    builder.save(out)


if __name__ == "__main__":
    main(sys.argv[1])
