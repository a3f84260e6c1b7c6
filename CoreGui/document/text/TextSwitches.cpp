#include "document/text/TextSwitches.h"

bool evaluateVariableText = false;
bool textEditingActive = false;
