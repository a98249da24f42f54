#pragma once
// The console API: the one output path of the engine and of scripts.
#include <cstdarg>

#include "platform/types.h"

class SimObject;

namespace ConsoleLogEntry
{
enum Level
{
   Normal = 0,
   Warning = 1,
   Error = 2,
};
enum Type
{
   General = 0,
   Assert = 1,
   Script = 2,
};
}

namespace Con
{
/// An output consumer sees every printed line with its level.
typedef void (*ConsumerCallback)(U32 level, const char* line);

void printMessage(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* format, va_list args);
void printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warnf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void errorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warnfType(ConsoleLogEntry::Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void errorfType(ConsoleLogEntry::Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));

void addConsumer(ConsumerCallback consumer);
void removeConsumer(ConsumerCallback consumer);

bool isActive();
}
