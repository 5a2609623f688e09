// The browser build's stand-in for SDL_mixer: its sound goes through Web Audio
// (web_audio.cpp), so the mixer never opens a device, and these definitions
// keep SDL_mixer and its decoders out of the program (a fifth of its size
// before the first screen). Opening reports why; nothing else is ever reached.
#include <SDL.h>
#include <SDL_mixer.h>

extern "C" {

int Mix_OpenAudio(int, Uint16, int, int) { return SDL_SetError("the browser's sound is played by the page"); }
void Mix_CloseAudio(void) {}
int Mix_AllocateChannels(int) { return 0; }
Mix_Chunk* Mix_LoadWAV(const char*) { return nullptr; }
Mix_Music* Mix_LoadMUS(const char*) { return nullptr; }
void Mix_FreeChunk(Mix_Chunk*) {}
void Mix_FreeMusic(Mix_Music*) {}
Mix_Chunk* Mix_GetChunk(int) { return nullptr; }
int Mix_HaltChannel(int) { return 0; }
int Mix_HaltMusic(void) { return 0; }
int Mix_PlayChannel(int, Mix_Chunk*, int) { return -1; }
int Mix_PlayMusic(Mix_Music*, int) { return -1; }
int Mix_Playing(int) { return 0; }
int Mix_PlayingMusic(void) { return 0; }
void Mix_Pause(int) {}
void Mix_Resume(int) {}
void Mix_PauseMusic(void) {}
void Mix_ResumeMusic(void) {}
int Mix_VolumeMusic(int) { return 0; }
int Mix_MasterVolume(int) { return 0; }

}  // extern "C"
