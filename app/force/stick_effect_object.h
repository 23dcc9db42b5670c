#pragma once
#include "app/kernel/process.h"

class CForceFeedbackObject;

// Starts, stops and tunes the stick's effects on sound ids and stick-effect messages.
class CStickEffectObject : public CProcess {
public:
    CStickEffectObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    ~CStickEffectObject() override;

    int Run() override;

private:
    void Handle(const PostedMessage& message);
    CForceFeedbackObject* forceFeedback_;
};
