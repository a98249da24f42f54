// Script face of plxTileLayer. Wherever a cell or a pair is taken it may be
// one argument "x y" or two arguments; the words of the first decide.
#include <algorithm>
#include <cmath>

#include "plx/core/plxMethodTable.h"
#include "plx/tiles/plxTileLayer.h"
#include "plx/util/plxUtility.h"
#include "base/str.h"

// Turns script calls into calls on a tile layer: each row of one table ties a script name to a
// small function that reads the text arguments as numbers and passes them to the layer object.
// Apart from the collision scale, calls that name a cell go through one shared reader, which also
// yields the index where the remaining arguments start. When the arguments don't fit, that reader
// warns and the call ends before it reaches the layer. Longer conversions and the composed answers
// have their own functions ahead of the table. The table is handed over in the last statement, so
// it has to be complete by then.
DefineConsoleLibrary(plxTileLayerFunctions)

namespace
{
typedef plxTileLayer O;
typedef plxMethods<O> M;

// Words are numbered from 0. Everything passes through F32, cell positions included, so whole
// numbers are exact only up to 16777216.
F32 element(const char* text, U32 index)
{
   return Str::toFloat(plxUtility::extractStringElement(text, index));
}

/// The pair at the front of the arguments. Returns the arguments it took (1
/// or 2) when what follows it numbers restMin..restMax; else 0.
S32 readPair(const plxArgs& a, S32 restMin, S32 restMax, F32& x, F32& y)
{
   // Two separate arguments are assumed unless the first holds exactly two words. A lone "5"
   // therefore counts as two taken, the rest comes to -1, and a `restMin` of 0 turns the call
   // down.
   S32 taken = 2;
   if (a.has(0) && plxUtility::countStringElements(a[0]) == 2) {
      x = element(a[0], 0);
      y = element(a[0], 1);
      taken = 1;
   } else {
      x = a.getFloat(0);
      y = a.getFloat(1);
   }
   const S32 rest = a.count() - taken;
   return rest >= restMin && rest <= restMax ? taken : 0;
}

/// A cell position in either form, with the method's warning when the call
/// fits neither.
bool readCell(const plxArgs& a, const char* method, S32 restMin, S32 restMax, S32& x, S32& y, S32& next)
{
   F32 fx = 0, fy = 0;
   next = readPair(a, restMin, restMax, fx, fy);
   if (!next) {
      Con::warnf("plxTileLayer::%s() - Invalid number of parameters!", method);
      return false;
   }
   // The cast drops the fraction towards zero: 3.9 gives cell 3, and -0.5 gives cell 0, not -1.
   // Whether the cell exists in the layer is not looked at here; that is left to the layer method
   // called next.
   x = S32(fx);
   y = S32(fy);
   return true;
}

// Gives script its own copy of a layer string, with null turned into an empty string. The value
// goes in through "%s", so a percent sign in a tile's script or custom data is copied as it stands
// and not read as a format. The extra 1 is for the terminator.
const char* text(const char* value)
{
   if (!value)
      return "";
   return plxResult::format(U32(Str::length(value)) + 1, "%s", value);
}

// The answer's first word is the kind of tile, followed by what identifies it: image map and
// frame, animation, or class. An empty string means that there is no tile at the cell or that none
// of the three kinds matched. Each size passed to the formatter is the name's length plus room for
// the fixed words, the number and the terminator, so a new word in a format needs the size checked
// too.
const char* tileType(O* o, S32 x, S32 y)
{
   plxTileLayer::TileObject* tile = nullptr;
   if (!o->getTileObject(x, y, tile) || !tile)
      return "";
   plxTileMap::cRootTileNode* node = tile->tileNode;
   if (node->nodeKind == plxTileMap::StaticNode) {
      auto* s = static_cast<plxTileMap::cStaticTileNode*>(node);
      plxImageMapDatablock* map = s->imageMap.getValid();
      // A datablock without a name is given by its id string, so script still gets something to
      // refer to it by. If the image map can't be had, the name is empty, but the kind and the
      // frame are still reported.
      const char* name = map ? (map->getName() ? map->getName() : map->getIdString()) : "";
      return plxResult::format(U32(Str::length(name)) + 32, "static %s %d", name, S32(s->frame));
   }
   if (node->nodeKind == plxTileMap::AnimatedNode) {
      auto* n = static_cast<plxTileMap::cAnimationTileNode*>(node);
      plxAnimationDatablock* animation = n->controller->getAnimation();
      const char* name = animation ? (animation->getName() ? animation->getName() : animation->getIdString()) : "";
      return plxResult::format(U32(Str::length(name)) + 16, "animated %s", name);
   }
   // Active tiles are asked for from the layer by cell, not reached by casting the node as the two
   // kinds above are.
   if (plxActiveTile* active = o->activeTileAt(x, y))
      return plxResult::format(U32(Str::length(active->getClassName())) + 16, "active %s", active->getClassName());
   return "";
}

// The answer reads: receive flag, scale x, scale y, vertex count, then an x and y for each vertex.
// A receiving tile at scale 1 with a triangle starts "1 1.000000 1.000000 3 ". The vertices are
// the basis ones, before the scale is applied, which is why the scale is sent along with them.
const char* tileCollision(O* o, S32 x, S32 y)
{
   plxTileLayer::TileObject* tile = nullptr;
   if (!o->getTileObject(x, y, tile) || !tile)
      return "";
   const plxVector& scale = tile->physics.getCollisionPolyScale();
   const Vector<plxVector>& poly = tile->physics.getCollisionPolyBasis();
   char* buffer = Con::getReturnBuffer(4096);
   Str::format(buffer, 4096, "%d %f %f %d ", tile->receiveCollision ? 1 : 0, scale.x, scale.y, S32(poly.size()));
   S32 used = S32(Str::length(buffer));
   for (U32 i = 0; i < poly.size(); i++) {
      char vertex[96];
      Str::format(vertex, sizeof(vertex), "%f %f ", poly[i].x, poly[i].y);
      const S32 length = S32(Str::length(vertex));
      // 4095 keeps the last byte for the terminator: with 4090 used, 5 more characters just fit
      // and 6 do not. Testing before the copy means a vertex goes in whole or not at all, so a
      // coordinate is never cut in the middle.
      if (used + length > 4095) {
         Con::warnf("plxTileLayer::getTileCollision() - Too many collision-points to return to scripts!");
         break;
      }
      Str::copy(buffer + used, vertex);
      used += length;
   }
   return buffer;
}

// After the cell comes the vertex count, then the coordinates in one of three layouts: all numbers
// apart, one "x y" argument per vertex, or a single string with everything. The word count of the
// first coordinate argument picks the layout, and the number of arguments or words must then match
// the vertex count exactly. The layer is called only once every vertex has been read, so a refused
// call changes nothing.
bool polyCustom(O* o, const plxArgs& a)
{
   S32 x = 0, y = 0, next = 0;
   if (!readCell(a, "setTileCollisionPolyCustom", 2, 129, x, y, next))
      return false;
   const S32 n = a.getInt(next);
   // This has to come before the vertices are read: `points` holds MaxPolygonVertices entries and
   // the loops below run up to `n` with no check of their own.
   if (n < 1 || n > S32(plxPhysics::MaxPolygonVertices)) {
      Con::warnf("plxTileLayer::setTileCollisionPolyCustom() - Invalid vertex count %d; expected 1 to %d!", n,
                 S32(plxPhysics::MaxPolygonVertices));
      return false;
   }
   // For "3 4" 3 "0 0" "1 0" "0 1" the cell takes one argument, so the count is at 1, `first` is 2
   // and `given` is 3. At least two arguments must follow the cell, as asked of readCell, so
   // `first` always names one that was passed.
   const S32 first = next + 1;
   const U32 words = plxUtility::countStringElements(a[first]);
   const S32 given = a.count() - first;
   plxVector points[plxPhysics::MaxPolygonVertices];
   if (words == 1) {
      // Each vertex takes two arguments here, so a triangle needs 6.
      if (given != 2 * n) {
         Con::warnf("plxTileLayer::setTileCollisionPolyCustom() - Found %d coordinates; expected %d!", given, 2 * n);
         return false;
      }
      for (S32 i = 0; i < n; i++)
         points[i] = plxVector(a.getFloat(first + 2 * i), a.getFloat(first + 2 * i + 1));
   } else if (words == 2) {
      if (given != n) {
         Con::warnf("plxTileLayer::setTileCollisionPolyCustom() - Found %d vertices; expected %d!", given, n);
         return false;
      }
      for (S32 i = 0; i < n; i++) {
         // Only the first vertex chose this layout, so each argument is checked again; "0 0" "1"
         // "0 1" stops at vertex #1, as the message counts from 0.
         if (plxUtility::countStringElements(a[first + i]) != 2) {
            Con::warnf("plxTileLayer::setTileCollisionPolyCustom() - Invalid vertex #%d!", i);
            return false;
         }
         points[i] = plxVector(element(a[first + i], 0), element(a[first + i], 1));
      }
   } else if (words >= 3) {
      // One string holds all the pairs: vertex `i` is words 2i and 2i + 1, so a triangle needs 6
      // words. A single vertex written "x y" has two words and is taken by the branch before, with
      // the same result.
      if (given != 1 || words != U32(2 * n)) {
         Con::warnf("plxTileLayer::setTileCollisionPolyCustom() - Found %d coordinates; expected %d!", S32(words), 2 * n);
         return false;
      }
      for (S32 i = 0; i < n; i++)
         points[i] = plxVector(element(a[first], 2 * i), element(a[first], 2 * i + 1));
   } else {
      Con::warnf("plxTileLayer::setTileCollisionPolyCustom() - Found 0 coordinates; expected %d!", 2 * n);
      return false;
   }
   return o->setTileCollisionPolyCustom(x, y, U32(n), points);
}

// Does its own reading because cell and scale may share one string, which readCell would not
// accept. The forms are "3 4 0.5" or "3 4 0.5 0.8", then "3 4" with "0.5" or "0.5 0.8", then three
// or four separate numbers. Argument count and the words in the first argument together tell them
// apart. A single scale is used for both axes.
bool collisionScale(O* o, const plxArgs& a)
{
   S32 x = 0, y = 0;
   F32 sx = 0, sy = 0;
   const U32 words0 = plxUtility::countStringElements(a[0]);
   if (a.count() == 1 && (words0 == 3 || words0 == 4)) {
      x = S32(element(a[0], 0)), y = S32(element(a[0], 1));
      sx = element(a[0], 2);
      sy = words0 == 4 ? element(a[0], 3) : sx;
   } else if (a.count() == 2 && words0 == 2) {
      x = S32(element(a[0], 0)), y = S32(element(a[0], 1));
      sx = element(a[1], 0);
      sy = plxUtility::countStringElements(a[1]) >= 2 ? element(a[1], 1) : sx;
   } else if (a.count() >= 3 && a.count() <= 4 && words0 == 1) {
      x = a.getInt(0), y = a.getInt(1);
      sx = a.getFloat(2);
      // The width scale is the default, so 3 4 0.5 scales by 0.5 both ways.
      sy = a.getFloat(3, sx);
   } else {
      Con::warnf("plxTileLayer::setTileCollisionScale() - Invalid number of parameters!");
      return false;
   }
   return o->setTileCollisionScale(x, y, sx, sy);
}

// Declares `x`, `y` and `n` in the function that uses it, with `n` the index of the first argument
// after the cell. It is several statements, so it belongs at the start of a body, once, and never
// under an `if` without braces. `lo` and `hi` limit the arguments after the cell. `fail` is left
// blank in functions that return nothing; where no return type is written, it must have the same
// type as the other returns or the lambda won't compile.
#define CELL_OR_FAIL(method, lo, hi, fail)                                                                             \
   S32 x = 0, y = 0, n = 0;                                                                                            \
   if (!readCell(a, method, lo, hi, x, y, n))                                                                          \
      return fail;

// Each row holds the script name, the function, the usage text and the fewest and most arguments.
// Where a cell may be one argument or two, the most is one higher than the longest "x y" form
// needs, so the limits here and those given to CELL_OR_FAIL have to be changed together.
const plxMethod kMethods[] = {
   M::row("createLayer",
          [](O* o, const plxArgs& a) {
             const F32 cx = a.getFloat(0), cy = a.getFloat(1);
             // Counts under 1 become 0 before the cast, because a negative float has no defined
             // value as an unsigned number. Larger ones lose their fraction: 2.7 gives 2.
             o->createLayer(cx < 1.0f ? 0u : U32(cx), cy < 1.0f ? 0u : U32(cy), a.getFloat(2), a.getFloat(3));
          },
          "( S32 tileCountX, S32 tileCountY, F32 tileSizeX, F32 tileSizeY )", 4, 4),
   M::row("clearLayer", [](O* o, const plxArgs&) { o->clearLayer(); }, "() - Deletes All Layer Tiles.", 0, 0),
   M::row("setTileCountX", [](O* o, const plxArgs& a) { o->resizeLayer(U32(std::max<S32>(0, a.getInt(0))), o->getTileCountY()); },
          "()", 1, 1),
   M::row("setTileCountY", [](O* o, const plxArgs& a) { o->resizeLayer(o->getTileCountX(), U32(std::max<S32>(0, a.getInt(0)))); },
          "()", 1, 1),
   M::row("getTileCountX", [](O* o, const plxArgs&) { return S32(o->getTileCountX()); }, "()", 0, 0),
   M::row("getTileCountY", [](O* o, const plxArgs&) { return S32(o->getTileCountY()); }, "()", 0, 0),
   M::row("resizeLayer",
          [](O* o, const plxArgs& a) {
             // The cell reader serves for a pair of counts here, so "20 10" and 20 10 both work.
             CELL_OR_FAIL("resizeLayer", 0, 0, );
             // Clamped while still signed: -3 becomes 0, where a direct cast would ask for
             // 4294967293 tiles.
             o->resizeLayer(U32(std::max<S32>(0, x)), U32(std::max<S32>(0, y)));
          },
          "( newTileCountX / newTileCountY ) - Resize Tile Layer.", 1, 2),
   M::row("clearTile",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("clearTile", 0, 0, );
             o->clearTile(x, y);
          },
          "( tileX / tileY ) - Clears a Tile.", 1, 2),
   M::row("setStaticTile",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("setStaticTile", 1, 2, false);
             // The frame is optional and falls back to 0. With "3 4" wall 2, `n` is 1, so the name
             // is argument 1 and the frame argument 2.
             return o->setStaticTile(x, y, a[n], U32(a.has(n + 1) ? a.getInt(n + 1) : 0));
          },
          "( tileX / tileY, imageMapName, [frame] ) - Sets a Static Tile.", 2, 4),
   M::row("setAnimatedTile",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("setAnimatedTile", 1, 2, false);
             return o->setAnimatedTile(x, y, a[n], a.getBool(n + 1, false));
          },
          "( tileX / tileY, animationName, [forceUnique]) - Sets an Animated Tile.", 2, 4),
   M::row("setActiveTile",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("setActiveTile", 1, 2, 0);
             // A datablock name left out is passed on as null, which the layer can tell from an
             // empty name.
             return o->setActiveTile(x, y, a[n], a.has(n + 1) ? a[n + 1] : nullptr);
          },
          "(tileX / tileY, activeTileClass, [activeTileDatablockName]) - Sets an Active Tile.", 2, 4),
   M::row("setTileScript",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("setTileScript", 1, 1, false);
             return o->setTileScript(x, y, a[n]);
          },
          "(tileX / tileY, script) - Sets a Script on a Tile.", 2, 4),
   M::row("setTileCustomData",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("setTileCustomData", 1, 1, false);
             return o->setTileCustomData(x, y, a[n]);
          },
          "(tileX / tileY, data) - Sets custom data on a Tile.", 2, 3),
   M::row("setTileCollisionActive",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("setTileCollisionActive", 1, 1, false);
             return o->setTileCollisionActive(x, y, a.getBool(n));
          },
          "(tileX / tileY, receiveCollision) - Sets Tile Receive Collisions.", 2, 3),
   M::row("setTileCollisionPolyPrimitive",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("setTileCollisionPolyPrimitive", 1, 1, false);
             // A negative count becomes 0 here, before it turns unsigned.
             return o->setTileCollisionPolyPrimitive(x, y, U32(std::max<S32>(0, a.getInt(n))));
          },
          "(tileX / tileY, poly-count) - Sets Tile Primitive Collision Polygon.", 2, 3),
   M::row("setTileCollisionPolyCustom", [](O* o, const plxArgs& a) { return polyCustom(o, a); },
          "(tileX / tileY, poly-count, poly-Definition$) - Sets Tile Custom Collision Polygon.", 3, 67),
   M::row("setTileCollisionScale", [](O* o, const plxArgs& a) { return collisionScale(o, a); },
          "(tileX / tileY, widthScale / [heightScale]) - Sets Tile collision scale.", 1, 4),
   M::row("setTileFlip",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("setTileFlip", 2, 2, false);
             return o->setTileFlip(x, y, a.getBool(n), a.getBool(n + 1));
          },
          "(tileX / tileY, flipHorz, flipVert) - Sets Tile Flipping.", 3, 4),
   M::row("setWrapX", [](O* o, const plxArgs& a) { o->setWrap(a.getBool(0), o->getWrapY()); },
          "(wrapX) - Sets Wrap Options.", 1, 1),
   M::row("setWrapY", [](O* o, const plxArgs& a) { o->setWrap(o->getWrapX(), a.getBool(0)); },
          "(wrapY) - Sets Wrap Options.", 1, 1),
   M::row("setWrap", [](O* o, const plxArgs& a) { o->setWrap(a.getBool(0), a.getBool(1)); },
          "(wrapX, wrapY) - Sets Wrap Options.", 2, 2),
   M::row("getWrapX", [](O* o, const plxArgs&) { return o->getWrapX(); }, "() - Gets Wrap X.", 0, 0),
   M::row("getWrapY", [](O* o, const plxArgs&) { return o->getWrapY(); }, "() - Gets Wrap Y.", 0, 0),
   M::row("setPanPositionX", [](O* o, const plxArgs& a) { o->setPanPosition(a.getFloat(0), o->getPanPosition().y); },
          "(panX) - Sets Pan Position X.", 1, 1),
   M::row("setPanPositionY", [](O* o, const plxArgs& a) { o->setPanPosition(o->getPanPosition().x, a.getFloat(0)); },
          "(panY) - Sets Pan Position Y.", 1, 1),
   M::row("getPanPositionX", [](O* o, const plxArgs&) { return o->getPanPosition().x; }, "() - Gets Pan Position X.",
          0, 0),
   M::row("getPanPositionY", [](O* o, const plxArgs&) { return o->getPanPosition().y; }, "() - Gets Pan Position Y.",
          0, 0),
   M::row("setPanPosition",
          [](O* o, const plxArgs& a) {
             F32 x = 0, y = 0;
             // Uses readPair directly, as a pan keeps its fraction and readCell would cut it off.
             // Only zero or not matters in the result, since nothing may follow the pair.
             if (!readPair(a, 0, 0, x, y)) {
                Con::warnf("plxTileLayer::setPanPosition() - Invalid number of parameters!");
                return;
             }
             o->setPanPosition(x, y);
          },
          "(panX / panY) - Sets Pan Position.", 1, 2),
   M::row("setAutoPanX", [](O* o, const plxArgs& a) { o->setAutoPan(a.getFloat(0), o->getAutoPan().y); },
          "(autoPanX)", 1, 1),
   M::row("setAutoPanY", [](O* o, const plxArgs& a) { o->setAutoPan(o->getAutoPan().x, a.getFloat(0)); },
          "(autoPanY)", 1, 1),
   M::row("getAutoPanX", [](O* o, const plxArgs&) { return o->getAutoPan().x; }, "(autoPanX)", 0, 0),
   M::row("getAutoPanY", [](O* o, const plxArgs&) { return o->getAutoPan().y; }, "(autoPanY)", 0, 0),
   M::row("setAutoPan",
          [](O* o, const plxArgs& a) {
             F32 x = 0, y = 0;
             if (!readPair(a, 0, 0, x, y)) {
                Con::warnf("plxTileLayer::setAutoPan() - Invalid number of parameters!");
                return;
             }
             o->setAutoPan(x, y);
          },
          "(autoPanX / autoPanY) - Sets Auto-Pan.", 1, 2),
   M::row("setAutoPanPolar",
          [](O* o, const plxArgs& a) { o->setAutoPanPolar(std::fmod(a.getFloat(0), 360.0f), a.getFloat(1)); },
          "(angle, panSpeed) - Sets Auto-Pan Polarwise.", 2, 2),
   M::row("setTileSizeX", [](O* o, const plxArgs& a) { o->setTileSize(a.getFloat(0), o->getTileSizeY()); }, "()", 1, 1),
   M::row("setTileSizeY", [](O* o, const plxArgs& a) { o->setTileSize(o->getTileSizeX(), a.getFloat(0)); }, "()", 1, 1),
   M::row("getTileSizeX", [](O* o, const plxArgs&) { return o->getTileSizeX(); }, "()", 0, 0),
   M::row("getTileSizeY", [](O* o, const plxArgs&) { return o->getTileSizeY(); }, "()", 0, 0),
   M::row("setTileSize",
          [](O* o, const plxArgs& a) {
             F32 x = 0, y = 0;
             // A single number means square tiles. It has to be caught first, because readPair
             // would count it as half of a two-argument pair and refuse it.
             if (a.count() == 1 && plxUtility::countStringElements(a[0]) == 1)
                x = y = a.getFloat(0);
             else if (!readPair(a, 0, 0, x, y)) {
                Con::warnf("plxTileLayer::setTileSize() - Invalid number of parameters!");
                return;
             }
             o->setTileSize(x, y);
          },
          "(tileSizeX / [tileSizeY]) - Sets Tile Size.", 1, 2),
   M::row("getTileSize",
          [](O* o, const plxArgs&) { return plxResult::format(64, "%f %f", o->getTileSizeX(), o->getTileSizeY()); },
          "Gets Tile Size.", 0, 0),
   M::row("getTileCount",
          [](O* o, const plxArgs&) {
             // Two signed numbers of up to 11 characters, a space and the terminator come to 24,
             // within the 32 given.
             return plxResult::format(32, "%d %d", S32(o->getTileCountX()), S32(o->getTileCountY()));
          },
          "Gets Tile Count.", 0, 0),
   M::row("getTileType",
          [](O* o, const plxArgs& a) -> const char* {
             CELL_OR_FAIL("getTileType", 0, 0, "");
             return tileType(o, x, y);
          },
          "( x / y ) - Gets a tile type.", 1, 2),
   M::row("getTileFlip",
          [](O* o, const plxArgs& a) -> const char* {
             CELL_OR_FAIL("getTileFlip", 0, 0, "");
             plxTileLayer::TileObject* tile = nullptr;
             if (!o->getTileObject(x, y, tile) || !tile)
                return "";
             return plxResult::format(8, "%d %d", tile->flipX ? 1 : 0, tile->flipY ? 1 : 0);
          },
          "( x / y ) - Gets a tile flip options.", 1, 2),
   M::row("getTileScript",
          [](O* o, const plxArgs& a) -> const char* {
             CELL_OR_FAIL("getTileScript", 0, 0, "");
             return text(o->getTileScript(x, y));
          },
          "( x / y ) - Gets a tile script.", 1, 2),
   M::row("getTileScriptActioned",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("getTileScriptActioned", 0, 0, false);
             plxTileLayer::TileObject* tile = nullptr;
             // The flag counts only while the tile has a script; with a null or empty one the
             // answer is false whatever the flag holds.
             return o->getTileObject(x, y, tile) && tile && tile->script && *tile->script && tile->scriptActioned;
          },
          "( x / y ) - Gets a tile script actioned-flag.", 1, 2),
   M::row("getTileCustomData",
          [](O* o, const plxArgs& a) -> const char* {
             CELL_OR_FAIL("getTileCustomData", 0, 0, "");
             return text(o->getTileCustomData(x, y));
          },
          "( x / y ) - Gets a tile custom-data.", 1, 2),
   M::row("getTileCollision",
          [](O* o, const plxArgs& a) -> const char* {
             CELL_OR_FAIL("getTileCollision", 0, 0, "");
             return tileCollision(o, x, y);
          },
          "( x / y ) - Gets a tile collision options.", 1, 2),
   M::row("pickTile",
          [](O* o, const plxArgs& a) -> const char* {
             F32 px = 0, py = 0;
             if (!readPair(a, 0, 0, px, py)) {
                Con::warnf("plxTileLayer::pickTile() - Invalid number of parameters!");
                return "";
             }
             S32 x = 0, y = 0;
             if (!o->pickTile(plxVector(px, py), x, y))
                return "";
             // A miss has already returned an empty string, so "0 0" always means the first cell
             // was hit.
             return plxResult::format(32, "%d %d", x, y);
          },
          "( x / y ) - Picks Tile from world position.", 1, 2),
   M::row("setGridActive", [](O* o, const plxArgs& a) { o->setGridActive(a.getBool(0)); },
          "(status) - Set grid-lines status.", 1, 1),
   M::row("setCustomIconActive", [](O* o, const plxArgs& a) { o->setCustomIconActive(a.getBool(0)); },
          "(status) - Set custom-data-icon status.", 1, 1),
   M::row("setScriptIconActive", [](O* o, const plxArgs& a) { o->setScriptIconActive(a.getBool(0)); },
          "(status) - Set script-icon status.", 1, 1),
   M::row("setCursorIconActive", [](O* o, const plxArgs& a) { o->setCursorIconActive(a.getBool(0), a.getFloat(1, 0.25f)); },
          "(status, blinkTime) - Set cursor-icon status.", 1, 2),
   M::row("setCursorPosition",
          [](O* o, const plxArgs& a) {
             CELL_OR_FAIL("setCursorPosition", 0, 0, );
             o->setCursorPosition(x, y);
          },
          "(x / y) - Set cursor positiom.", 1, 2),
   M::row("setTileIcons", [](O* o, const plxArgs& a) { o->setTileIcons(a[0]); },
          "(tileIconImageMap) - Set tile-icons imagemap.", 1, 1),
   M::row("resetLayer", [](O* o, const plxArgs&) { o->resetLayer(); },
          "Resets dynamic properties of the Tile-Layer.", 0, 0),
   M::row("loadTileLayer", [](O* o, const plxArgs& a) { return o->loadTileLayer(a[0]); },
          "(tileLayerFile$) - Loads a Tile-Layer File.", 1, 1),
   M::row("saveTileLayer", [](O* o, const plxArgs& a) { return o->saveTileLayer(a[0]); },
          "(tileLayerFile$) - Saves a Tile-Layer File.", 1, 1),
};
}

// Must stay below the table: statics in one source file are initialised in the order they are
// written, so the rows are ready when this one takes them.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxTileLayer", kMethods);
