#pragma once
#include <memory>
#include <string>

#include "app/kernel/process.h"
#include "app/movie/movie_playback.h"

// A full-screen movie (the launch and ejection videos): while it exists it alone runs besides
// the core processes, copies each frame onto the back buffer and flips the display itself.
class CDirectShowObject : public CProcess {
public:
    CDirectShowObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, const char* fileName);
    ~CDirectShowObject() override;

    int Init();
    void Stop();
    int Run() override;

    bool Stopped() const { return stopped_; }
    bool Initialised() const { return initialised_; }
    // The movie file it plays, as its creator named it.
    const std::string& FileName() const { return fileName_; }

private:
    bool initialised_ = false;
    bool stopped_ = false;
    std::string fileName_;
    std::unique_ptr<MoviePlayback> playback_;
};
