#pragma once
// Registers the camera layer's types with Qt's meta-type system (so queued signals can carry
// them) together with the iterable views of the container types. Safe to call repeatedly.

void registerVisionMetaTypes();
