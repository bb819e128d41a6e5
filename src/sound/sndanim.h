// Animation-driven sounds: the calls the sound front end makes.
#pragma once
#include <cstdint>

int SndAnimLoadTable();
void SndAnimTableFree();
void SndAnimTick();
void SndAmbientTick(uint32_t scene);
void SndAnimHaltAll();
int SndAnimAttachContext(const char* context, uint32_t withLinked);
void SndAnimDetachContext(const char* context, uint32_t withLinked);
void SndAnimUnloadAll();

// A loaded sound animation (opaque to the scene animations that step it).
struct SndAnim;

// Loads sound animation id (1-based) on first use; 1 when it is loaded.
int SndAnimAttach(uint32_t id);
// The loaded sound animation of id, null when none.
SndAnim* SndAnimFind(uint32_t id);
int SndAnimStart(SndAnim* sa);
// Advances a playing sound animation to time t on its own time line.
int SndAnimStep(SndAnim* sa, uint32_t t);
