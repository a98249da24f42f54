#pragma once
// The 3D shape code's part in start-up; the shape reader replaces the body.
namespace ShapeHooks
{
/// Registers the shape reader for ".kln" files with the resource manager.
void registerResourceType();
}
