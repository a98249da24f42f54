#include <cstdio>

int main(int argc, const char** argv)
{
   std::printf("Quessa engine\n");
   return 0;
}
