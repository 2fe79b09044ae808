#pragma once
// Writes the generated render content to a folder as PNG files.

#include <string>

/// Writes coin face maps of faceSize, wood maps of woodSize and the room's faces into out;
/// false when a file could not be written.
bool DumpContent(const std::string& out, int faceSize, int woodSize);
