#include "game/demoGame.h"
#include "platform/platformGame.h"

int main(int argc, const char** argv)
{
   DemoGame game;
   return Platform::runEntry(argc, argv);
}
