# shellcheck shell=bash
# Source it: the one rule for the parallel jobs of every build script and of
# the tests they run. JOBS from the environment, or one job per core; exported,
# so that the scripts a script starts keep to the same number.
JOBS=${JOBS:-$(nproc)}
export JOBS
