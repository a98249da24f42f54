#pragma once
// A sequence that knows where its elements stand: an element is put in or
// taken out at any place, found by its place, and asked for its place, each
// in time that grows with the logarithm of the sequence's length. The scene
// keeps its object list and each layer's draw order in these, so that a
// script reading objects by position, or moving one to the front of
// thousands, costs what one step does.
//
// A treap in one array: the nodes are ordered by place, each heap-ordered by
// a priority of its own, and each knows its parent, so that its place is
// counted on the way up. Nodes are reused once freed; a node stays its
// element's while the element is in the sequence.
#include <utility>
#include <vector>

#include "base/types.h"

template <class T>
class plxOrderTree
{
public:
   /// An element's node; 0 is no node.
   typedef U32 Node;

   U32 size() const { return nodes[root].size; }
   bool empty() const { return root == 0; }
   void clear()
   {
      nodes.resize(1);
      root = freeNodes = 0;
   }

   /// Puts `value` in at `position` (0 to size()); its node.
   Node insert(U32 position, const T& value)
   {
      Node node = freeNodes;
      if (node) {
         freeNodes = nodes[node].right;
         nodes[node] = Entry();
      } else {
         node = Node(nodes.size());
         nodes.emplace_back();
      }
      nodes[node].priority = nextPriority();
      nodes[node].value = value;
      attach(node, position);
      return node;
   }

   void erase(Node node)
   {
      detach(node);
      nodes[node].value = T();
      nodes[node].right = freeNodes;
      freeNodes = node;
   }

   /// Takes the element out and puts it back at `position` of what is left.
   void move(Node node, U32 position)
   {
      detach(node);
      attach(node, position);
   }

   /// The element's place, counted from 0.
   U32 positionOf(Node node) const
   {
      U32 position = nodes[nodes[node].left].size;
      for (Node at = node, up = nodes[node].parent; up; at = up, up = nodes[up].parent)
         if (nodes[up].right == at)
            position += nodes[nodes[up].left].size + 1;
      return position;
   }

   /// The node at `position` (below size()).
   Node at(U32 position) const
   {
      Node node = root;
      for (;;) {
         const U32 before = nodes[nodes[node].left].size;
         if (position == before)
            return node;
         if (position < before)
            node = nodes[node].left;
         else {
            position -= before + 1;
            node = nodes[node].right;
         }
      }
   }

   /// How many elements from the front satisfy `holds`, which must hold
   /// for a leading run of the sequence and for nothing after it.
   template <class Holds>
   U32 countLeading(Holds holds) const
   {
      U32 count = 0;
      for (Node node = root; node;) {
         if (holds(nodes[node].value)) {
            count += nodes[nodes[node].left].size + 1;
            node = nodes[node].right;
         } else
            node = nodes[node].left;
      }
      return count;
   }

   /// The first node (0 when empty) and the node after `node` (0 after the last).
   Node first() const
   {
      Node node = root;
      while (node && nodes[node].left)
         node = nodes[node].left;
      return node;
   }
   Node next(Node node) const
   {
      if (nodes[node].right) {
         node = nodes[node].right;
         while (nodes[node].left)
            node = nodes[node].left;
         return node;
      }
      Node up = nodes[node].parent;
      while (up && nodes[up].right == node) {
         node = up;
         up = nodes[up].parent;
      }
      return up;
   }

   T& operator[](Node node) { return nodes[node].value; }
   const T& operator[](Node node) const { return nodes[node].value; }

private:
   struct Entry
   {
      Node left = 0;
      Node right = 0;
      Node parent = 0;
      U32 size = 1;
      U32 priority = 0;
      T value = T();
   };

   U32 nextPriority()
   {
      // A fixed sequence: the same calls build the same tree on every run.
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      return seed;
   }

   void resize(Node node) { nodes[node].size = 1 + nodes[nodes[node].left].size + nodes[nodes[node].right].size; }
   void adopt(Node parent, Node child)
   {
      if (child)
         nodes[child].parent = parent;
   }

   /// The first `count` elements of the tree under `node` into `left`, the
   /// rest into `right`.
   void split(Node node, U32 count, Node& left, Node& right)
   {
      if (!node) {
         left = right = 0;
         return;
      }
      Entry& entry = nodes[node];
      const U32 before = nodes[entry.left].size;
      if (count <= before) {
         split(entry.left, count, left, entry.left);
         adopt(node, entry.left);
         right = node;
      } else {
         split(entry.right, count - before - 1, entry.right, right);
         adopt(node, entry.right);
         left = node;
      }
      resize(node);
   }

   /// The trees `a` and then `b` as one.
   Node merge(Node a, Node b)
   {
      if (!a || !b)
         return a ? a : b;
      if (nodes[a].priority > nodes[b].priority) {
         nodes[a].right = merge(nodes[a].right, b);
         adopt(a, nodes[a].right);
         resize(a);
         return a;
      }
      nodes[b].left = merge(a, nodes[b].left);
      adopt(b, nodes[b].left);
      resize(b);
      return b;
   }

   void attach(Node node, U32 position)
   {
      Node left, right;
      split(root, position, left, right);
      root = merge(merge(left, node), right);
      nodes[root].parent = 0;
   }

   /// Takes a node out, its children taking its place.
   void detach(Node node)
   {
      Entry& entry = nodes[node];
      const Node joined = merge(entry.left, entry.right);
      const Node up = entry.parent;
      if (joined)
         nodes[joined].parent = up;
      if (!up)
         root = joined;
      else if (nodes[up].left == node)
         nodes[up].left = joined;
      else
         nodes[up].right = joined;
      for (Node at = up; at; at = nodes[at].parent)
         nodes[at].size--;
      entry.left = entry.right = entry.parent = 0;
      entry.size = 1;
   }

   /// nodes[0] stands for no node: its size is 0.
   std::vector<Entry> nodes = std::vector<Entry>(1, Entry{0, 0, 0, 0, 0, T()});
   Node root = 0;
   Node freeNodes = 0;
   U32 seed = 0x9E3779B9u;
};
