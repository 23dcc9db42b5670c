#pragma once
// The global list of the engine's textures: every texture a material has named, found by file
// name, in creation order. Only this list deletes textures.

class CMaterial;
class CTextureObject;

// The texture of that file name (letter case aside), or a new one at the list's tail that reads
// from the material's texture source; its image is not loaded yet. Null when memory runs out.
CTextureObject* FindOrCreateTexture(CMaterial* material, const char* name);
// Deletes every texture and empties the list.
void FreeTextureList();
// Releases every texture's surfaces; each loads again on its next use.
void DestroyAllTextures();
// Makes every texture whose video copy was lost resident again, in list order; 0 at the first
// failure, else 1.
int RestoreAllTextures();
// Evicts one texture from video memory to make room for a surface; false when none is resident.
bool ReleaseOneTexture();
