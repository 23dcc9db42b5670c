#pragma once
#include <cstdint>
// What the front end asks of an online arena session; the session implements it.
class ArenaDamageQuery {
public:
    // The damage of the online object `objectId` in percent, or false when it is not known.
    virtual bool GetObjectDamage(int objectId, uint32_t* percent) = 0;
protected:
    ~ArenaDamageQuery() = default;
};
