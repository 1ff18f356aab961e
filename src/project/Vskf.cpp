/*
 * Constructs format objects with randomly seeded keys; the layout mark stays -1 without a version
 * row and is 1 with one.
 */
#include "project/Vskf.h"

#include <random>

CQN_VeskVskf::CQN_VeskVskf() : row_{}
{
    keys_.seed(std::random_device{}());
}

CQN_VeskVskf::CQN_VeskVskf(const VskfVersionRow& row) : layoutMark_(1), row_(row)
{
    keys_.seed(std::random_device{}());
}

CQN_VeskVskf::~CQN_VeskVskf() = default;
