// The words every face uses when memory runs out, in each of its replies.
#pragma once

#define OUT_OF_MEMORY_TEXT "out of memory"
