#pragma once
#include <string>

// Registers the land model (kind 2) and the terrain map (kind 16) in the model kind table. The
// maps made from then on read their land models under `dataRoot` (the world's, empty in this
// program), since a model's loader is handed only the model's stream.
void RegisterTerrainModelKinds(const std::string& dataRoot);
