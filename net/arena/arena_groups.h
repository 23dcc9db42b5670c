#pragma once

// Registers the six in-flight groups with their handlers, in the order the session's network
// start-up uses: pc, the rm table, bg, pi, the rm handler, arna, wp.
void InitArenaGroups();
