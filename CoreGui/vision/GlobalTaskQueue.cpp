#include "vision/TaskQueue.h"

// Built by the static initialiser on the main thread, before main.
TaskQueue globalTaskQueue;
