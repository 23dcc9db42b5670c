#pragma once

// Calls the execute list makes besides Run, on the processes of three kinds.

// The scene's deferred 2-D list, drawn after the queued blits.
class EndFrameDrawer {
public:
    virtual int EndFrameDraw(int flag) = 0;

protected:
    ~EndFrameDrawer() = default;
};

// The blit manager's end-of-frame flush: one-shot blits, overlays, cursor, menu present.
class FrameFlusher {
public:
    virtual int Flush() = 0;

protected:
    ~FrameFlusher() = default;
};

// A video control that, while it plays exclusively, runs alone with the blit manager.
class ExclusiveVideo {
public:
    virtual bool Exclusive() const = 0;

protected:
    ~ExclusiveVideo() = default;
};
