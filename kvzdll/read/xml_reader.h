#pragma once
// Loading a document file into the tree.

#include "file_contents.h"
#include "tree.h"

namespace kvzdll {

// Replaces tree with the document in fileName, whose single root element must be called root
// when root is not null.
// Throws Failure naming the file and what is wrong; tree is then empty.
void ReadDocument(Tree& tree, const char* fileName, const char* root);
// The same with the file's bytes in memory already, as ReadFileContents gives them.
void ReadDocument(Tree& tree, FileContents contents, const char* fileName, const char* root);

}  // namespace kvzdll
