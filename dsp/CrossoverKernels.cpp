#include "CrossoverKernels.h"
