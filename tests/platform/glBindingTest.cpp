// The dispatch table: stubs before binding, binding from the system GL
// library, extension detection and the two debugging modes.
#include <cstring>
#include <utility>
#include <vector>

#include "platform/platformGL.h"
#include "videoFixture.h"

namespace
{
// Puts the dispatch table back on its stubs with both debugging modes off, before and after each
// test, because the table and the modes are static state that would otherwise leak from one test
// into the next.
class GLBindingTest : public VideoConsoleTest
{
protected:
   void SetUp() override
   {
      VideoConsoleTest::SetUp();
      // Unbinding alone is not enough here: a debugging mode stays on across unbind and bind, as
      // DebugWrappersSurviveRebinding checks, so both are switched off explicitly.
      GLBinding::enableOutline(false);
      GLBinding::enableMetrics(false);
      GLBinding::unbind();
   }
   void TearDown() override
   {
      GLBinding::enableOutline(false);
      GLBinding::enableMetrics(false);
      GLBinding::unbind();
      VideoConsoleTest::TearDown();
   }
};

// Records what the outline wrappers send to the library.
std::vector<GLint> sElements;
// Mode and count of each draw call that reaches the library entry; the first vertex, index type
// and index pointer are dropped.
std::vector<std::pair<GLenum, GLsizei>> sDraws;
S32 sBegins = 0;
void fakeArrayElement(GLint i) { sElements.push_back(i); }
// Only GL_LINES is counted, so an outline begun with another mode shows up as a missing begin.
void fakeBegin(GLenum mode) { sBegins += mode == GL_LINES; }
void fakeEnd() {}
void fakeDrawArrays(GLenum mode, GLint, GLsizei count) { sDraws.push_back({mode, count}); }
void fakeDrawElements(GLenum mode, GLsizei count, GLenum, const GLvoid*) { sDraws.push_back({mode, count}); }

// Call this before switching a mode on. The modes put their wrappers into GLDispatch, and a later
// call would overwrite them with the fakes. The two draw functions go into both tables so that a
// wrapper forwards to the fake and switching the mode off brings the fake back.
void installDrawFakes()
{
   sElements.clear();
   sDraws.clear();
   sBegins = 0;
   GLLibrary::glArrayElement = &fakeArrayElement;
   GLDispatch::glBegin = &fakeBegin;
   GLDispatch::glEnd = &fakeEnd;
   GLLibrary::glDrawArrays = GLDispatch::glDrawArrays = &fakeDrawArrays;
   GLLibrary::glDrawElements = GLDispatch::glDrawElements = &fakeDrawElements;
}

const char* sExtensionString = nullptr;
// Answers every query with the same string, and with null while sExtensionString is null.
const GLubyte* fakeGetString(GLenum) { return (const GLubyte*)sExtensionString; }
// Every integer query yields 4, which is where the expected number of texture units comes from;
// the float version below likewise supplies the anisotropy of 8.
void fakeGetIntegerv(GLenum, GLint* value) { *value = 4; }
void fakeGetFloatv(GLenum, GLfloat* value) { *value = 8.0f; }
// The context layer's own extension list is called through its real type;
// every other name only has to be found.
const char* fakeContextExtensions(GLDeviceContext*) { return ""; }
// Never returns null, so each looked-up name counts as found. fakeEnd serves only as an address
// here: calling it through a pointer of another function type would be undefined.
void* fakeGetProcAddress(const char* name)
{
   return std::strcmp(name, "wglGetExtensionsStringARB") == 0 ? (void*)&fakeContextExtensions : (void*)&fakeEnd;
}
}

TEST_F(GLBindingTest, StubsReportTheMissingFunctionAndReturnZero)
{
   EXPECT_EQ(glGetString(GL_VENDOR), nullptr);
   EXPECT_EQ(glGetError(), GLenum(0));
   EXPECT_EQ(gluProject(0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
   // The message depends on the group a function belongs to: context creation reports as WGLD3D,
   // buffer swapping as WGL and the swap interval as WGLEXT.
   EXPECT_EQ(wglCreateContext(nullptr), nullptr);
   EXPECT_EQ(wglSwapBuffers(nullptr), 0);
   EXPECT_EQ(wglSwapIntervalEXT(1), 0);
   glAvailableVertexBufferEXT();
   EXPECT_TRUE(printed("Could not load this GL function: glGetString"));
   EXPECT_TRUE(printed("Could not load this GL function: glGetError"));
   EXPECT_TRUE(printed("Could not load this GL function: gluProject"));
   EXPECT_TRUE(printed("Could not load this WGLD3D function: wglCreateContext"));
   EXPECT_TRUE(printed("Could not load this WGL function: wglSwapBuffers"));
   EXPECT_TRUE(printed("Could not load this WGLEXT function: wglSwapIntervalEXT"));
   EXPECT_TRUE(printed("Could not load this GL function: glAvailableVertexBufferEXT"));
}

TEST_F(GLBindingTest, BindsTheSystemLibrariesAndUnbindsToStubs)
{
   // Libraries that cannot be loaded make bind return false, and the next bind must still succeed
   // from that state.
   EXPECT_FALSE(GLBinding::bind("opengl2d3d.dll", "glu2d3d.dll"));
   if (!GLBinding::bind("opengl32", "glu32"))
      GTEST_SKIP() << "the system GL library is not installed";
   // The whole core and GLU bind; the vertex-buffer functions stay on their
   // stubs without a word about them.
   for (const Line& line : lines())
      EXPECT_EQ(line.text.find("Missing"), std::string::npos) << line.text;
   // Stricter than the loop, which is there to show the offending text: no line of any kind may be
   // left by the binds. It has to come before the vertex-buffer stub is called below, since that
   // call prints.
   EXPECT_TRUE(lines().empty());
   EXPECT_NE((void*)GLDispatch::glClear, nullptr);
   // With no debugging mode on, the dispatch entry is the library pointer itself, with no wrapper
   // between.
   EXPECT_EQ(GLDispatch::glClear, GLLibrary::glClear);
   EXPECT_EQ(GLDispatch::glAvailableVertexBufferEXT(), 0);
   EXPECT_TRUE(printed("Could not load this GL function: glAvailableVertexBufferEXT"));

   GLBinding::unbind();
   EXPECT_FALSE(GLBinding::isGLLoaded());
   lines().clear();
   glClear(GL_COLOR_BUFFER_BIT);
   EXPECT_TRUE(printed("Could not load this GL function: glClear"));
}

TEST_F(GLBindingTest, ContextFunctionsOfAnotherPrefixAreMissingUnderTheirFullName)
{
   // The prefix is joined to the bare function name, so "wd3d" and "CreateContext" are looked up
   // as wd3dCreateContext.
   EXPECT_FALSE(GLBinding::bindWGL("wd3d"));
   EXPECT_TRUE(printed(" Missing WGL function 'wd3dCreateContext'", 2));
   EXPECT_TRUE(printed(" Missing WGL function 'wd3dMakeCurrent'", 2));
   // After the failed lookup the entry is still a stub, and the stub reports the wgl name whatever
   // prefix was tried.
   wglCreateContext(nullptr);
   EXPECT_TRUE(printed("Could not load this WGLD3D function: wglCreateContext"));
   lines().clear();
   EXPECT_TRUE(GLBinding::bindWGL("wgl"));
   EXPECT_TRUE(lines().empty());
}

TEST_F(GLBindingTest, ExtensionStringSetsFlagsListsAndGlobals)
{
   GLDispatch::glGetString = &fakeGetString;
   GLDispatch::glGetIntegerv = &fakeGetIntegerv;
   GLDispatch::glGetFloatv = &fakeGetFloatv;
   GLDispatch::wglGetProcAddress = &fakeGetProcAddress;
   // EXT_paletted_texture is left out on purpose of the list: its flag must end up false and its
   // name must appear among the disabled extensions.
   sExtensionString = "GL_ARB_multitexture GL_NV_vertex_array_range GL_SGIS_texture_edge_clamp "
                      "GL_EXT_texture_env_add GL_EXT_texture_filter_anisotropic WGL_EXT_swap_control";
   Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", true);
   // Starts at a nonzero value so that the reset to 0 by initExtensions can be seen.
   gGLState.metricsBucket = 3;

   EXPECT_TRUE(GLBinding::initExtensions());
   EXPECT_TRUE(gGLState.extMultitexture);
   EXPECT_TRUE(gGLState.extVertexArrayRange);
   EXPECT_TRUE(gGLState.extEdgeClamp);
   EXPECT_TRUE(gGLState.extTexEnvAdd);
   EXPECT_TRUE(gGLState.extSwapControl);
   EXPECT_FALSE(gGLState.extPalettedTexture);
   EXPECT_EQ(gGLState.maxTextureUnits, 4);
   EXPECT_EQ(gGLState.maxAnisotropy, 8.0f);
   EXPECT_EQ(gGLState.metricsBucket, 0);
   EXPECT_TRUE(xglHasARBMultitexture());
   EXPECT_NE((void*)GLDispatch::glActiveTextureARB, nullptr);

   S32 enabled = indexOf("OpenGL Init: Enabled Extensions");
   S32 disabled = indexOf("OpenGL Init: Disabled Extensions");
   // These two must stop the test on failure, because the lines after them index the output
   // relative to the headings.
   ASSERT_GE(enabled, 0);
   ASSERT_GT(disabled, enabled);
   EXPECT_EQ(lines()[enabled + 1].text, "  ARB_multitexture (Max Texture Units: 4)");
   EXPECT_EQ(lines()[enabled + 2].text, "  NV_vertex_array_range");
   EXPECT_TRUE(printed("  EXT_texture_filter_anisotropic (Max anisotropy: 8)"));
   EXPECT_GT(indexOf("  WGL_EXT_swap_control"), enabled);
   EXPECT_LT(indexOf("  WGL_EXT_swap_control"), disabled);
   EXPECT_TRUE(printed("  EXT_paletted_texture", 1));
   EXPECT_TRUE(printed("OpenGL Init: Disabled Extensions", 1));
   EXPECT_EQ(lines().back().text, "");

   EXPECT_FALSE(Con::getBoolVariable("$PalettedTextureSupported"));
   EXPECT_TRUE(Con::getBoolVariable("$AnisotropySupported"));
   EXPECT_TRUE(Con::getBoolVariable("$SwapIntervalSupported"));
   // Without paletted textures the preference set above cannot be honoured: it is cleared, and
   // 16-bit textures are forced instead.
   EXPECT_FALSE(Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::force16BitTexture"));

   // No extension string at all: every flag false, one texture unit.
   sExtensionString = nullptr;
   // Runs over the state of the first call, so flags must be cleared as well as set. The integer
   // query would still answer 4, yet without multitexture the unit count is 1.
   GLBinding::initExtensions();
   EXPECT_FALSE(gGLState.extMultitexture);
   EXPECT_EQ(gGLState.maxTextureUnits, 1);
}

TEST_F(GLBindingTest, OutlineModeDrawsEveryEdgeAsALine)
{
   // The edges are pairs of vertex offsets from the first vertex, in the order the wrapper must
   // send them.
   struct Case
   {
      GLenum mode;
      GLsizei count;
      std::vector<GLint> edges;
   };
   // In a strip the first edge is 0-1, then each new vertex i adds (i-2, i) and (i-1, i): vertex 2
   // gives 0-2 and 1-2, vertex 3 gives 1-3 and 2-3. Shared edges are drawn once. Counts too small
   // for one triangle or quad give no edges.
   const Case cases[] = {
      {GL_TRIANGLE_STRIP, 4, {0, 1, 0, 2, 1, 2, 1, 3, 2, 3}},
      {GL_TRIANGLE_STRIP, 1, {}},
      {GL_TRIANGLES, 3, {0, 1, 1, 2, 0, 2}},
      {GL_TRIANGLE_FAN, 4, {0, 1, 1, 2, 0, 2, 2, 3, 0, 3}},
      {GL_QUADS, 4, {0, 1, 1, 2, 2, 3, 0, 3}},
      {GL_QUAD_STRIP, 6, {0, 1, 0, 2, 1, 3, 2, 3, 2, 4, 3, 5, 4, 5}},
      {GL_QUAD_STRIP, 3, {}},
   };
   installDrawFakes();
   GLBinding::enableOutline(true);
   for (const Case& c : cases) {
      sElements.clear();
      sBegins = 0;
      // A first vertex of 10 proves that the offset is added: edge 0-1 must arrive as 10, 11.
      glDrawArrays(c.mode, 10, c.count);
      std::vector<GLint> expected;
      for (GLint i : c.edges)
         expected.push_back(10 + i);
      EXPECT_EQ(sElements, expected) << "mode " << c.mode << " count " << c.count;
      // Each draw is a single line batch, and the batch is opened even when it has no edges.
      EXPECT_EQ(sBegins, 1);
   }
   EXPECT_TRUE(sDraws.empty());

   // Indices are read at their own width.
   const U16 indices[] = {7, 9, 300};
   sElements.clear();
   // The value 300 does not fit in a byte, so reading the indices at the wrong width would change
   // the recorded elements.
   glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, indices);
   EXPECT_EQ(sElements, (std::vector<GLint>{7, 9, 9, 300, 7, 300}));

   // Lines go to the library as they are; a polygon becomes a line loop.
   glDrawArrays(GL_LINES, 0, 2);
   glDrawArrays(GL_POLYGON, 0, 5);
   EXPECT_EQ(sDraws, (std::vector<std::pair<GLenum, GLsizei>>{{GL_LINES, 2}, {GL_LINE_LOOP, 5}}));

   GLBinding::enableOutline(false);
   EXPECT_EQ(GLDispatch::glDrawArrays, &fakeDrawArrays);
}

TEST_F(GLBindingTest, MetricsCountPrimitivesAndTrianglesPerBucket)
{
   installDrawFakes();
   GLBinding::enableOutline(true);
   GLBinding::enableMetrics(true); // refused while outlining
   EXPECT_FALSE(GLBinding::isMetricsOn());
   GLBinding::enableOutline(false);
   // The script function also makes the counters script globals.
   Con::evaluate("GLEnableMetrics(true);");
   EXPECT_TRUE(GLBinding::isMetricsOn());
   GLBinding::enableOutline(true); // refused while counting
   EXPECT_FALSE(GLBinding::isOutlineOn());

   Con::setIntVariable("$OpenGL::triCount0", 0);
   Con::setIntVariable("$OpenGL::primCount0", 0);
   gGLState.metricsBucket = 0;
   // A fan of n vertices has n - 2 triangles, here 10 - 2 = 8, and each draw call counts as one
   // primitive.
   glDrawArrays(GL_TRIANGLE_FAN, 0, 10);
   EXPECT_EQ(Con::getIntVariable("$OpenGL::triCount0"), 8);
   EXPECT_EQ(Con::getIntVariable("$OpenGL::primCount0"), 1);
   // Seven indices hold two whole triangles and the leftover one is ignored, so the total goes
   // from 8 to 10. The null index pointer is never read, as counting needs only mode and count and
   // the fake ignores it.
   glDrawElements(GL_TRIANGLES, 7, GL_UNSIGNED_INT, nullptr);
   EXPECT_EQ(gGLState.triangleCounts[0], 10);
   // A strip too short to draw anything adds a primitive but no triangles.
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 1);
   glDrawArrays(GL_LINES, 0, 2);
   // For the one-vertex strip, count - 2 is -1 and must not be subtracted from the total; lines
   // add no triangles either.
   EXPECT_EQ(gGLState.triangleCounts[0], 10);
   EXPECT_EQ(gGLState.primitiveCounts[0], 4);
   // Counting does not swallow draws: all four calls also reached the library.
   EXPECT_EQ(sDraws.size(), 4u);

   // The bucket is read at each draw, so the six vertices below add their two triangles to counter
   // 2.
   gGLState.metricsBucket = 2;
   Con::setIntVariable("$OpenGL::triCount2", 0);
   glDrawArrays(GL_TRIANGLES, 0, 6);
   EXPECT_EQ(Con::getIntVariable("$OpenGL::triCount2"), 2);
}

TEST_F(GLBindingTest, DebugWrappersSurviveRebinding)
{
   if (!GLBinding::bind("opengl32", "glu32"))
      GTEST_SKIP() << "the system GL library is not installed";
   GLBinding::enableMetrics(true);
   GLBinding::unbind();
   ASSERT_TRUE(GLBinding::bind("opengl32", "glu32"));
   // Binding again refills the table, so a difference from the library pointer shows that the
   // metrics wrapper was put back on top.
   EXPECT_NE(GLDispatch::glDrawArrays, GLLibrary::glDrawArrays);
   EXPECT_NE(GLDispatch::glDrawElements, GLLibrary::glDrawElements);
   GLBinding::enableMetrics(false);
   EXPECT_EQ(GLDispatch::glDrawArrays, GLLibrary::glDrawArrays);
}
