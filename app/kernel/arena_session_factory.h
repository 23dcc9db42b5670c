#pragma once
// How the world makes its online arena session without seeing the network layer: the network
// layer installs the factory at start-up. Without one the online login fails as a failed
// login would.
class CArenaSession;
class CExecuteList;
class CGameWorld;
class CPostOffice;
class CProcess;
class ArenaDamageQuery;

struct ArenaSessionParts {
    CArenaSession* session = nullptr;
    CProcess* process = nullptr;  // the same object, as the launcher deletes it
    ArenaDamageQuery* damage = nullptr;
};

struct ArenaSessionFactory {
    // A new session process, registered with the world; null parts when it cannot be made.
    ArenaSessionParts (*create)(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) = nullptr;
    // Its login dialog and session start: 0 with the world's online flag set when it succeeded.
    int (*login)(CArenaSession* session) = nullptr;
};
inline ArenaSessionFactory arenaSessionFactory;
