// The engine's collaborators meet here so that their headers are compiled together.
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
