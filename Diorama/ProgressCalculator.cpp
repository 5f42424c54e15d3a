// Load progress bookkeeping of the scene loader.
