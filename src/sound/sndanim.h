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
