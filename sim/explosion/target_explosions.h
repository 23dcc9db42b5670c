#pragma once
// The target manager's explosions of destroyed ground elements: a kind-53 explosion object at
// rest at the element's point, with the effect shooter code and the element's scale.
#include "render/target/element_explosions.h"

class CExecuteList;
class CGameWorld;
class CPostOffice;
class CSceneObject;

class TargetExplosions : public ElementExplosions {
public:
    TargetExplosions(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene)
        : world_(world), executeList_(executeList), postOffice_(postOffice), scene_(scene) {}

    // Nothing when the scene lacks the explosion model.
    void ExplodeElement(const Vector3& at, float scale) override;

private:
    CGameWorld* world_;
    CExecuteList* executeList_;
    CPostOffice* postOffice_;
    CSceneObject* scene_;
};
