// Draw-order commands within and across layers, the four picks with their
// masks, order and argument forms, and the scene's debug modes.
#include <algorithm>
#include <vector>

#include "plxFixture.h"

namespace
{
// The script has to bring its own "return" and semicolon, which pick() below adds by itself.
std::string ev(const std::string& script)
{
   return Con::evaluate(script.c_str());
}

// Each test gets a fresh scene that scripts can address as PickScene.
class ScenePickTest : public PlxTest
{
protected:
   // The base class sets up first, because makeScene belongs to it.
   void SetUp() override
   {
      PlxTest::SetUp();
      scene = makeScene("PickScene");
   }

   /// An object of `size` centred at (x, y) on `layer`, stepped once.
   plxSceneObject* box(const char* name, F32 x, F32 y, F32 size = 10.0f, S32 layer = 0)
   {
      // A null name gives an unnamed object. names() shows such an object as "?", and layerOrder()
      // cannot take one.
      plxSceneObject* object = makeObject(scene, name);
      object->setSizeVector(plxVector(size, size));
      object->setPositionVector(plxVector(x, y));
      object->setLayer(layer);
      // No test in this class steps the scene, so the spatial data is brought up to date here.
      object->updateSpatialConfig(true);
      return object;
   }

   /// The names of the objects of a pick result, in order.
   static std::string names(const std::string& ids)
   {
      // Turns ids into names so that expectations do not depend on the ids handed out. For "12 15"
      // the first round reads "12" and goes on at index 3. The second finds no space, takes the
      // rest and ends the loop.
      std::string out;
      size_t at = 0;
      while (at < ids.size()) {
         const size_t end = ids.find(' ', at);
         // An id that finds no object gives "?" as well, so a stale id shows in the result instead
         // of vanishing from it.
         SimObject* object = Sim::findObject(ids.substr(at, end - at).c_str());
         out += std::string(out.empty() ? "" : " ") + (object && object->getName() ? object->getName() : "?");
         at = end == std::string::npos ? ids.size() : end + 1;
      }
      return out;
   }

   std::string pick(const std::string& call) { return names(Con::evaluate(("return PickScene." + call + ";").c_str())); }

   /// The objects of `layer` by ascending serial.
   std::string layerOrder(S32 layer)
   {
      // The order is worked out anew from the member list and the serials, independently of how
      // the scene looks it up. The last name is the front-most object.
      Vector<plxSceneObject*> objects;
      scene->getSceneObjects(objects);
      std::vector<plxSceneObject*> inLayer;
      for (plxSceneObject* o : objects)
         if (o->getLayer() == layer)
            inLayer.push_back(o);
      std::sort(inLayer.begin(), inLayer.end(),
                [](plxSceneObject* a, plxSceneObject* b) { return a->getSceneOrderSerial() < b->getSceneOrderSerial(); });
      std::string out;
      // Each object in the layer must have a name, since a null one cannot be appended to a
      // string.
      for (plxSceneObject* o : inLayer)
         out += std::string(out.empty() ? "" : " ") + o->getName();
      return out;
   }

   plxSceneGraph* scene = nullptr;
};
}

// The rows run one after another on the same three objects, so each expected order starts from the
// one in the row above. Commands are accepted in either case. The answer is "0" when the object is
// already at that end or when the object or command is unknown, and the order then stays.
TEST_F(ScenePickTest, LayerDrawOrderMovesWithinTheLayer)
{
   box("Ant", 0, 0);
   box("Bee", 0, 0);
   box("Cat", 0, 0);
   box("Other", 0, 0, 10, 3);
   ASSERT_EQ(layerOrder(0), "Ant Bee Cat");

   struct Case
   {
      const char* object;
      const char* command;
      const char* result;
      const char* order;
   };
   const Case cases[] = {
      {"Cat", "front", "0", "Ant Bee Cat"},    {"Ant", "BACK", "0", "Ant Bee Cat"},     {"Ant", "FRONT", "1", "Bee Cat Ant"},
      {"Ant", "Back", "1", "Ant Bee Cat"},      {"Ant", "forward", "1", "Bee Ant Cat"},  {"Ant", "BACKWARD", "1", "Ant Bee Cat"},
      {"Bee", "FORWARD", "1", "Ant Cat Bee"},   {"Bee", "FORWARD", "0", "Ant Cat Bee"},  {"Ant", "sideways", "0", "Ant Cat Bee"},
      {"Nothing", "FRONT", "0", "Ant Cat Bee"},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(ev(std::string("return PickScene.setLayerDrawOrder(") + c.object + ", \"" + c.command + "\");"),
                c.result)
         << c.object << " " << c.command;
      EXPECT_EQ(layerOrder(0), c.order) << c.object << " " << c.command;
   }
   EXPECT_TRUE(wasPrinted("plxSceneGraph::setLayerDrawOrder - Invalid Draw-Order Command! 'sideways'."));
   EXPECT_TRUE(wasPrinted("plxSceneGraph::setLayerDrawOrder - Couldn't find/Invalid object 'Nothing'."));
   EXPECT_EQ(layerOrder(3), "Other") << "another layer is left alone";

   // The scene set's member order follows a move to the front.
   Con::evaluate("PickScene.setLayerDrawOrder(Ant, FRONT);");
   // Here Ant goes from the back of "Ant Cat Bee" to the front, and must become the last member of
   // the set too.
   EXPECT_EQ(scene->last(), Sim::findObject("Ant"));

   plxSceneGraph* other = makeScene("OtherScene");
   plxSceneObject* stranger = makeObject(other, "Stranger");
   // An object that exists but belongs to another scene is refused with a message of its own,
   // which gives its id.
   EXPECT_FALSE(scene->setLayerDrawOrder(stranger, plxSceneGraph::DrawOrderFront));
   EXPECT_TRUE(wasPrinted(std::string("plxSceneGraph::setLayerDrawOrder - Selected object is not in specified scene! '") +
                          stranger->getIdString() + "'."));
}

TEST_F(ScenePickTest, DrawOrderStaysRightWhileObjectsComeGoAndChangeLayer)
{
   // The serials the commands leave, against the commands done plainly:
   // gather the layer from the object list, sort it by serial and shift the
   // serials along it. Between commands objects arrive, leave, change layer
   // or read a serial from a record, so whatever the scene keeps to find a
   // layer's order quickly must follow each of those.
   struct Model
   {
      // The mirror of one scene object: the layer and serial it should have after the steps so
      // far.
      plxSceneObject* object;
      S32 layer;
      S32 serial;
   };
   std::vector<Model> model;
   // Carries out one command on the mirror and returns what setLayerDrawOrder should return. It
   // changes serials and never the order of the model vector.
   auto apply = [&](plxSceneObject* object, S32 command) {
      Model* self = nullptr;
      std::vector<Model*> layer;
      for (Model& m : model)
         if (m.object == object)
            self = &m;
      for (Model& m : model)
         if (m.layer == self->layer)
            layer.push_back(&m);
      // Sorts pointers, so the swaps below change the model entries themselves. Ascending serials
      // put the back-most object first.
      std::stable_sort(layer.begin(), layer.end(), [](Model* a, Model* b) { return a->serial < b->serial; });
      const size_t i = size_t(std::find(layer.begin(), layer.end(), self) - layer.begin());
      const size_t last = layer.size() - 1;
      if (model.size() <= 1)
         return false;
      switch (command) {
      case plxSceneGraph::DrawOrderFront:
         if (i == last)
            return false;
         // Walks the highest serial down to the object. With serials 1 2 3 and i = 0, the swaps
         // give 1 3 2 and then 3 1 2: the object gets 3 and the others move down one place in the
         // same order.
         for (size_t k = last; k > i; k--)
            std::swap(layer[k]->serial, layer[k - 1]->serial);
         return true;
      case plxSceneGraph::DrawOrderBack:
         if (i == 0)
            return false;
         // The mirror image of the front case: with serials 1 2 3 and i = 2 the result is 2 3 1,
         // so the object gets the lowest serial.
         for (size_t k = 0; k < i; k++)
            std::swap(layer[k]->serial, layer[k + 1]->serial);
         return true;
      case plxSceneGraph::DrawOrderForward:
         if (i == last)
            return false;
         std::swap(layer[i]->serial, layer[i + 1]->serial);
         return true;
      // The remaining command is backward, a swap with the neighbour behind.
      default:
         if (i == 0)
            return false;
         std::swap(layer[i]->serial, layer[i - 1]->serial);
         return true;
      }
   };
   // The layer is set before the object joins the scene. The serial is read after that, since the
   // scene hands it out.
   auto arrive = [&](S32 layer) {
      plxSceneObject* object = makeObject(nullptr);
      object->setLayer(layer);
      scene->addToScene(object);
      model.push_back({object, layer, object->getSceneOrderSerial()});
   };

   // Ten objects for each of the layers 0 to 2.
   for (S32 i = 0; i < 30; i++)
      arrive(i % 3);
   // A fixed seed repeats the same steps in each run, so a reported step number can be reached
   // again.
   U32 seed = 12345;
   auto next = [&](U32 below) {
      // The unsigned product wraps at 32 bits. The result uses the upper half, because the low
      // bits of such a generator repeat after short periods.
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % below;
   };
   // Serials set as if read from a record count up from here, so no two records share one.
   S32 records = 100000;
   for (S32 step = 0; step < 600; step++) {
      // A reference into the vector: a case that adds or erases an entry must not use it
      // afterwards.
      Model& m = model[next(U32(model.size()))];
      // Values 0 to 3 are arrival, removal, layer change and serial change. The other six of ten
      // are draw-order commands.
      switch (next(10)) {
      case 0:
         arrive(S32(next(3)));
         break;
      case 1:
         // At least two objects stay, so there is always one to pick in the next step.
         if (model.size() > 2) {
            m.object->deleteObject();
            model.erase(model.begin() + (&m - model.data()));
         }
         break;
      case 2:
         m.layer = S32(next(3));
         // A change of layer keeps the serial, so the object takes whatever place that serial has
         // in its new layer.
         m.object->setLayer(m.layer);
         break;
      case 3:
         m.serial = records++;
         m.object->setSceneOrderSerial(m.serial);
         break;
      default: {
         const S32 command = S32(next(4));
         // The model answers first, and then the scene must give the same answer and, below, the
         // same serials.
         const bool expected = apply(m.object, command);
         ASSERT_EQ(scene->setLayerDrawOrder(m.object, command), expected) << "step " << step;
      }
      }
      // Every object is compared after every step, not just the one that moved, so the first
      // difference is reported with the step that made it.
      for (const Model& each : model)
         ASSERT_EQ(each.object->getSceneOrderSerial(), each.serial) << "step " << step;
   }
}

// Unlike the layer commands, these may change the object's layer: layer 0 is at the front and 31
// at the back. One mover goes through all the commands, each starting where the last one left it.
TEST_F(ScenePickTest, SceneDrawOrderCrossesLayers)
{
   box("Back2", 0, 0, 10, 2);
   box("Front0", 0, 0, 10, 0);
   box("Mover", 0, 0, 10, 5);
   // From layer 5 the object goes straight to layer 0 and in front of what is there.
   EXPECT_EQ(ev("return PickScene.setSceneDrawOrder(Mover, FRONT);"), "1");
   EXPECT_EQ(Sim::findObject("Mover") ? static_cast<plxSceneObject*>(Sim::findObject("Mover"))->getLayer() : -1, 0);
   EXPECT_EQ(layerOrder(0), "Front0 Mover") << "in front of everything in layer 0";

   // BACKWARD from the back of layer 0: to the front of the next layer with
   // objects behind, passing the empty ones, then one place back there.
   Con::evaluate("PickScene.setLayerDrawOrder(Mover, BACK);");
   EXPECT_EQ(ev("return PickScene.setSceneDrawOrder(Mover, BACKWARD);"), "1");
   plxSceneObject* mover = static_cast<plxSceneObject*>(Sim::findObject("Mover"));
   EXPECT_EQ(mover->getLayer(), 2);
   // Layer 1 is empty, so layer 2 is next. Entering at its front and stepping back once puts the
   // object behind Back2.
   EXPECT_EQ(layerOrder(2), "Mover Back2");

   EXPECT_EQ(ev("return PickScene.setSceneDrawOrder(Mover, BACK);"), "1");
   // Back goes to layer 31 although nothing is in it, not merely to the last layer in use.
   EXPECT_EQ(mover->getLayer(), 31);
   EXPECT_EQ(ev("return PickScene.setSceneDrawOrder(Mover, BACKWARD);"), "0")
      << "alone at the back of layer 31 it cannot go further";
   EXPECT_EQ(ev("return PickScene.setSceneDrawOrder(Mover, FORWARD);"), "1");
   EXPECT_EQ(mover->getLayer(), 2) << "forward passes the empty layers";
   EXPECT_EQ(layerOrder(2), "Back2 Mover");
}

// Three boxes of size 10 lie on (10, 10) and cover 5 to 15 on both axes. A hidden one lies with
// them, and another box is out of reach.
TEST_F(ScenePickTest, PointPicksFindTheFrontMostFirstAndHonourTheMasks)
{
   box("Far", 10, 10, 10, 4);
   box("NearA", 10, 10, 10, 1);
   box("NearB", 10, 10, 10, 1);
   box("Away", 50, 50);
   plxSceneObject* hidden = box("Hidden", 10, 10);
   hidden->setVisibleFlag(false);

   EXPECT_EQ(pick("pickPoint(\"10 10\")"), "NearB NearA Far") << "layer 1 before layer 4, the newer first";
   EXPECT_EQ(pick("pickPoint(10, 10)"), "NearB NearA Far");
   EXPECT_EQ(pick("pickPoint(\"10 10\", 0)"), "") << "no object shares a bit with group mask 0";
   // Masks name layers by bit, so 16 = 1 << 4 lets through layer 4 alone.
   EXPECT_EQ(pick("pickPoint(\"10 10\", -1, 16)"), "Far") << "layer mask";
   // The fourth argument takes in invisible objects, and Hidden comes first because it is in layer
   // 0.
   EXPECT_EQ(pick("pickPoint(\"10 10\", -1, -1, true)"), "Hidden NearB NearA Far");
   EXPECT_EQ(pick("pickPoint(\"10 10\", -1, -1, false, NearB)"), "NearA Far");
   // A name to be left out that finds no object fails the whole pick instead of being ignored.
   EXPECT_EQ(pick("pickPoint(\"10 10\", -1, -1, false, NoSuchThing)"), "");
   EXPECT_TRUE(wasPrinted("plxSceneGraph::pickPoint() - Couldn't find/Invalid object 'NoSuchThing'."));
   EXPECT_EQ(pick("pickPoint(10)"), "");
   EXPECT_TRUE(wasPrinted("plxSceneGraph::pickPoint() - Invalid number of parameters!"));
   EXPECT_EQ(pick("pickPoint(\"16 10\")"), "") << "outside every shape";
   EXPECT_TRUE(scene->getPickList().empty()) << "the script form empties the lists";

   // The engine form with the area rectangle: the point must lie strictly inside.
   EXPECT_EQ(scene->pickPointObjects(plxVector(15.0f, 10.0f), ~0u, ~0u, false, nullptr, true), 0u);
   EXPECT_EQ(scene->pickPointObjects(plxVector(14.9f, 10.0f), ~0u, ~0u, false, nullptr, true), 3u);
   EXPECT_EQ(scene->getPickList().size(), 3u) << "the engine form keeps its result";

   scene->setUseLayerSorting(false);
   const std::string unsorted = pick("pickPoint(\"10 10\")");
   // The order is open without sorting, so the lengths are compared: the same names make a string
   // of the same length in any order.
   EXPECT_EQ(unsorted.size(), std::string("NearB NearA Far").size()) << "the same objects in container order";
}

// The boxes are made out of order, so sorting by distance cannot be mistaken for sorting by age.
TEST_F(ScenePickTest, LineRectAndRadiusPicksFollowTheGeometry)
{
   box("Third", 60, 0);
   box("First", 20, 0);
   box("Second", 40, 0);
   box("Aside", 40, 40);

   EXPECT_EQ(pick("pickLine(\"0 0 100 0\")"), "First Second Third") << "nearest hit first";
   // From the other end the line meets the right edges at 65, 45 and 25, which turns the order
   // round.
   EXPECT_EQ(pick("pickLine(\"100 0\", \"0 0\")"), "Third Second First");
   // The line ends at x = 30, short of Second, which starts at 35.
   EXPECT_EQ(pick("pickLine(0, 0, 30, 0)"), "First");
   EXPECT_EQ(pick("pickLine(0, 0, 100, 0, -1, -1, false, Second)"), "First Third") << "eight arguments: numbers";
   EXPECT_EQ(pick("pickLine(\"0 0 100\")"), "");
   EXPECT_TRUE(wasPrinted("plxSceneGraph::pickLine() - Invalid number of parameters!"));

   EXPECT_EQ(pick("pickRect(\"30 -20 50 50\")"), "Aside Second") << "both objects touching the rectangle";
   EXPECT_EQ(pick("pickRect(\"50 50\", \"30 -20\")"), "Aside Second") << "corners in any order";
   // Second ends at x = 45 and Third starts at 55, so the strip from 46 to 54 touches neither.
   EXPECT_EQ(pick("pickRect(\"46 -20 54 20\")"), "") << "between two objects";

   EXPECT_EQ(pick("pickRadius(\"40 0\", 4)"), "Second");
   // A radius of 6 around x = 50 reaches from 44 to 56, just over the edges at 45 and 55.
   EXPECT_EQ(pick("pickRadius(50, 0, 6)"), "Second Third") << "the newer first";
   EXPECT_EQ(pick("pickRadius(\"40 0\", 0)"), "");
   EXPECT_TRUE(wasPrinted("plxSceneGraph::pickRadius() - Radius must be greater than zero! (0.000000)"));
}

// Nine hundred objects on one point give more ids than the script result can hold. The raw ids are
// measured here, not names, since the text length is what runs out.
TEST_F(ScenePickTest, TooManyHitsAreCutAtTheScriptBuffer)
{
   for (S32 i = 0; i < 900; i++)
      box(nullptr, 0, 0);
   const std::string ids = ev("return PickScene.pickPoint(0, 0);");
   EXPECT_LT(ids.size(), 4096u);
   // The list is cut close to the limit, so most of the hits are still returned.
   EXPECT_GT(ids.size(), 4000u);
   EXPECT_TRUE(wasPrinted("plxSceneGraph::pickPoint() - Too many collisions to return to scripts!"));
}

// Each mode number is a bit in the scene's debug mask. Later calls add to the mask or take from
// it, so the checks follow one another.
TEST_F(ScenePickTest, DebugModesTakeListsAndSkipInvalidModes)
{
   Con::evaluate("PickScene.setDebugOn(\"0 9\");");
   // An invalid number is left out by itself: 0 still sets bit 0 although 9 is refused.
   EXPECT_EQ(scene->getDebugMask(), 1u);
   EXPECT_TRUE(wasPrinted("plxSceneGraph::setDebugOn() - Invalid debug mode specified (9); skipped!"));
   Con::evaluate("PickScene.setDebugOn(3, 5, -1);");
   // Modes 3 and 5 add 8 and 32 to the 1 already there, and numbers may come as separate arguments
   // or as one list.
   EXPECT_EQ(scene->getDebugMask(), 1u | 8u | 32u);
   EXPECT_TRUE(wasPrinted("plxSceneGraph::setDebugOn() - Invalid debug mode specified (-1); skipped!"));
   EXPECT_EQ(ev("return PickScene.getDebugOn(3);"), "1");
   // 35 - 32 = 3 and -29 + 32 = 3, so both questions are about mode 3. Reading wraps the number,
   // while setDebugOn refuses one out of range.
   EXPECT_EQ(ev("return PickScene.getDebugOn(35);"), "1") << "modes wrap at 32";
   EXPECT_EQ(ev("return PickScene.getDebugOn(-29);"), "1") << "negative modes wrap as well";
   Con::evaluate("PickScene.setDebugOff(\"3 0\");");
   // Taking 8 and 1 from 41 leaves 32.
   EXPECT_EQ(scene->getDebugMask(), 32u);
   Con::evaluate("PickScene.setDebugOn(\"\");");
   EXPECT_TRUE(wasPrinted("plxSceneGraph::setDebugOn() - Invalid number of parameters!"));
   EXPECT_EQ(scene->getDebugMask(), 32u);
}
