// Material lists in both stream forms and with their textures, and the
// material property map that addMaterialMapping fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "support/simFixture.h"
#include "xgl/materialList.h"
#include "xgl/materialPropertyMap.h"
#include "fontFixture.h"

namespace
{
std::vector<std::string> names(const MaterialList& list)
{
   std::vector<std::string> out;
   for (U32 i = 0; i < list.size(); i++)
      out.push_back(list.getMaterialName(i) ? list.getMaterialName(i) : "<none>");
   return out;
}

// Parses bytes as a complete stream. The local copy supplies the writable pointer that a const
// string cannot give, and it lives until read has returned. Zero bytes inside the string survive,
// which the binary cases need.
bool readFrom(MaterialList& list, const std::string& bytes)
{
   std::string copy = bytes;
   MemStream in(U32(copy.size()), copy.data(), true, false);
   return list.read(in);
}

class MaterialListTest : public FontTest
{
protected:
   // The pixels are never set, because the tests look only at size, kind and identity. A failed
   // ASSERT here leaves this helper only; the calling test carries on.
   static void writePng(const std::string& path)
   {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      GBitmap bitmap(4, 4, false, GBitmap::RGB);
      FileStream out;
      ASSERT_TRUE(out.open(path.c_str(), File::Write));
      ASSERT_TRUE(bitmap.writePNG(out));
   }
};
} // namespace

TEST_F(MaterialListTest, BothFormsReadBackWithBareNames)
{
   const char* given[] = {"textures/wood.png", "a\\b\\c", "stone"};
   MaterialList list(3, given);
   U8 buffer[1024];
   MemStream binary(sizeof(buffer), buffer);
   ASSERT_TRUE(list.write(binary));
   EXPECT_EQ(buffer[0], 1) << "version byte";
   MaterialList fromBinary;
   // getPosition gives the number of bytes written, so the reader sees just those and not the rest
   // of the 1024-byte buffer.
   ASSERT_TRUE(readFrom(fromBinary, std::string(reinterpret_cast<char*>(buffer), binary.getPosition())));
   EXPECT_EQ(names(fromBinary), std::vector<std::string>({"wood.png", "c", "stone"}));

   // Starts again at the front of the same buffer. That is fine because readFrom has already
   // copied the binary bytes.
   MemStream text(sizeof(buffer), buffer);
   ASSERT_TRUE(list.writeText(text));
   const std::string written(reinterpret_cast<char*>(buffer), text.getPosition());
   // The names are written as they were given, folders included. The reader cuts them at the last
   // slash or backslash, so "a\b\c" comes back as "c". An empty line closes the list.
   EXPECT_EQ(written, "textures/wood.png\r\na\\b\\c\r\nstone\r\n\r\n");
   MaterialList fromText;
   ASSERT_TRUE(readFrom(fromText, written)) << "a first byte other than 1 means lines";
   EXPECT_EQ(names(fromText), std::vector<std::string>({"wood.png", "c", "stone"}));

   MaterialList stopped;
   EXPECT_TRUE(readFrom(stopped, "one\r\n\r\ntwo\r\n"));
   EXPECT_EQ(names(stopped), std::vector<std::string>({"one"})) << "an empty line ends the list";
   MaterialList endless;
   EXPECT_TRUE(readFrom(endless, "one\ntwo"));
   EXPECT_EQ(names(endless), std::vector<std::string>({"one", "two"})) << "the end of the stream ends it too";

   MaterialList refused;
   // The explicit lengths matter, since these literals contain zero bytes. Here the version 1 and
   // the count 2 are followed by a name of length 1, "x", and then by a length of 0.
   EXPECT_FALSE(readFrom(refused, std::string("\x01\x02\x00\x00\x00\x01x\x00", 8))) << "an empty name";
   EXPECT_FALSE(readFrom(refused, std::string("\x01\x05\x00\x00\x00\x01x", 7))) << "fewer names than counted";
   EXPECT_FALSE(readFrom(refused, std::string("\x01\x05", 2))) << "a cut-off count";

   std::string lines = "alpha\r\n\r\n";
   MemStream in(U32(lines.size()), lines.data(), true, false);
   // The caller owns the list that is returned and deletes it below.
   MaterialList* constructed = constructMaterialList(in);
   ASSERT_NE(constructed, nullptr);
   EXPECT_EQ(names(*constructed), std::vector<std::string>({"alpha"}));
   delete constructed;
}

TEST_F(MaterialListTest, LoadsTexturesWithItsKindAndClamp)
{
   writePng("shapes/wood.png");
   // The empty string and the null pointer both count as unnamed, so load can succeed although
   // only "wood" has a file.
   const char* given[] = {"wood", "", nullptr};
   MaterialList list(3, given);
   // Kind and clamp are set before load, because the textures are requested with these values.
   list.setTextureKind(BitmapKeepTexture);
   list.setClampToEdge(true);
   EXPECT_TRUE(list.load("shapes")) << "only unnamed materials lack a texture";
   ASSERT_TRUE(list.getMaterial(0));
   EXPECT_EQ(list.getMaterial(0).getObject()->kind, BitmapKeepTexture);
   EXPECT_TRUE(list.getMaterial(0).getObject()->clamp);
   EXPECT_FALSE(list.getMaterial(1));

   // A copy shares the textures; releasing them keeps the names.
   MaterialList copy(list);
   EXPECT_EQ(copy.getMaterial(0).getObject(), list.getMaterial(0).getObject());
   EXPECT_EQ(copy.getTextureKind(), BitmapKeepTexture);
   copy.releaseTextures();
   EXPECT_FALSE(copy.getMaterial(0));
   EXPECT_EQ(names(copy)[0], "wood");

   // One named material that finds no file makes the whole load fail, even though "wood" is still
   // there.
   list.push_back("missing");
   EXPECT_FALSE(list.load("shapes")) << "a named material without a texture";

   // A texture that keeps its bitmap is not replaced by a load.
   MaterialList own;
   own.setTextureKind(BitmapKeepTexture);
   // The bitmap is 2 texels wide while shapes/wood.png is 4, so the width tells which of the two
   // the entry holds after loadMaterial.
   own.push_back("wood", new GBitmap(2, 2, false, GBitmap::RGB));
   TextureObject* before = own.getMaterial(0).getObject();
   own.loadMaterial(0, "shapes");
   EXPECT_EQ(own.getMaterial(0).getObject(), before);
   EXPECT_EQ(own.getMaterial(0).getBitmap()->getWidth(), 2u);
}

class MaterialPropertyMapTest : public SimTest
{
protected:
   // Null means either that no map object exists yet or that the map has no such name. The object
   // is looked up afresh on every call, so a test may create it midway.
   static const MaterialPropertyMap::MapEntry* entry(const char* name)
   {
      MaterialPropertyMap* map = nullptr;
      return Sim::findObject("MaterialPropertyMap", map) ? map->getMapEntry(name) : nullptr;
   }
};

TEST_F(MaterialPropertyMapTest, MappingsParseTheirParameters)
{
   // No map object exists at this point, so the mapping is refused with "0" and an error is
   // printed.
   EXPECT_STREQ(Con::evaluate("return addMaterialMapping(\"wood\");"), "0");
   EXPECT_TRUE(wasPrinted("Error, cannot find the global material map object"));

   Con::evaluate("new MaterialPropertyMap(MaterialPropertyMap);");
   EXPECT_STREQ(Con::evaluate("return addMaterialMapping(\"wood\", \"color: 1 0.5 0.25 1 0.8\", "
                              "\"detail: textures/grain\", \"environment: sky 0.5\", \"sound: 7\");"),
                "1");
   const MaterialPropertyMap::MapEntry* wood = entry("WOOD");
   ASSERT_NE(wood, nullptr) << "names match without case";
   EXPECT_EQ(wood->color, ColorF(1, 0.5f, 0.25f, 1));
   // The fifth number is the alpha of the second colour, which takes red, green and blue from the
   // first: 1 0.5 0.25 1 0.8 gives (1, 0.5, 0.25, 0.8).
   EXPECT_EQ(wood->color2, ColorF(1, 0.5f, 0.25f, 0.8f));
   EXPECT_STREQ(wood->detailMap, "textures/grain");
   EXPECT_STREQ(wood->environmentMap, "sky");
   EXPECT_FLOAT_EQ(wood->environmentCoefficient, 0.5f);
   EXPECT_EQ(wood->sound, 7);

   // A second mapping (the name interned as first seen) warns, keeps one record, keeps sound and colours and
   // clears the maps.
   printed().clear();
   // The value may follow the colon without a space. A parameter that is not understood brings a
   // warning but does not stop the others from being applied.
   Con::evaluate("addMaterialMapping(\"Wood\", \"environment:shine\", \"bogus\", \"\");");
   EXPECT_TRUE(wasPrinted("Warning, overwriting material properties for: wood"));
   EXPECT_TRUE(wasPrinted("Warning, misunderstood material parameter: bogus in materialEntry wood"));
   MaterialPropertyMap* map = nullptr;
   ASSERT_TRUE(Sim::findObject("MaterialPropertyMap", map));
   EXPECT_EQ(map->getEntryCount(), 1u);
   wood = entry("wood");
   EXPECT_EQ(wood->detailMap, nullptr);
   EXPECT_STREQ(wood->environmentMap, "shine");
   EXPECT_FLOAT_EQ(wood->environmentCoefficient, 0.0f) << "no coefficient after the name";
   EXPECT_EQ(wood->sound, 7);
   EXPECT_EQ(wood->color, ColorF(1, 0.5f, 0.25f, 1));

   Con::evaluate("addMaterialMapping(\"stone\", \"color: 1 0.5\");");
   const MaterialPropertyMap::MapEntry* stone = entry("stone");
   ASSERT_NE(stone, nullptr);
   // Numbers left out of a colour read as 0, alpha included, and without a fifth number both
   // colours are equal.
   EXPECT_EQ(stone->color, ColorF(1, 0.5f, 0, 0));
   EXPECT_EQ(stone->color2, ColorF(1, 0.5f, 0, 0));
   Con::evaluate("addMaterialMapping(\"plain\");");
   // A mapping without parameters gets the defaults: no sound, written as -1, and opaque black.
   EXPECT_EQ(entry("plain")->sound, -1);
   EXPECT_EQ(entry("plain")->color, ColorF(0, 0, 0, 1));
   EXPECT_EQ(map->getIndexFromName("stone"), 1);
   EXPECT_EQ(map->getIndexFromName("none"), -1);
   // Wood, stone and plain take the indices 0 to 2 in the order they were added, so 3 is the first
   // index past the end.
   EXPECT_EQ(map->getMapEntryFromIndex(3), nullptr);
}
