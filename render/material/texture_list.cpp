/*
 * Keeps one shared texture object per file name, so materials naming the same file use the same
 * image. The list is the sole owner: materials hold plain pointers, which FreeTextureList leaves
 * dangling, while DestroyAllTextures keeps the objects valid.
 */
#include "render/material/texture_list.h"

#include <new>

#include "app/kernel/pointer_list.h"
#include "platform/base/runtime.h"
#include "render/material/material.h"
#include "render/texture/texture_object.h"

namespace {

PtrList<CTextureObject>& Textures() {
    // Built at first use, so it does not depend on the start-up order of other globals.
    static PtrList<CTextureObject> list;
    return list;
}

}  // namespace

CTextureObject* FindOrCreateTexture(CMaterial* material, const char* name) {
    // A match ignores the asking material's archive: the first one to name the file decides.
    for (CTextureObject* t : Textures())
        if (platform::StrICmp(t->fileName.c_str(), name) == 0) return t;
    auto* texture = new (std::nothrow) CTextureObject;
    if (!texture) return nullptr;
    texture->fileName = name;
    if (!Textures().AddTail(texture)) {
        delete texture;
        return nullptr;
    }
    TextureSetSource(texture, material->textureSource);
    return texture;
}

void FreeTextureList() {
    while (PtrNode<CTextureObject>* node = Textures().head) {
        delete node->data;
        Textures().Remove(node);
    }
}

void DestroyAllTextures() {
    for (CTextureObject* t : Textures()) TextureDestroy(t);
}

int RestoreAllTextures() {
    for (CTextureObject* t : Textures())
        if (!TextureRestoreLost(t)) return 0;
    return 1;
}

bool ReleaseOneTexture() { return TextureRelease(); }
