// DrawerFeature: what Drawer::supports can be asked about.
//
// The values are the ones the query has always taken as integers; any other value (made with
// static_cast) is answered false.
#pragma once

enum class DrawerFeature : int {
    ShaderPrograms = 0,      // createShaderProgram can make programs
    RenderImage = 1,         // the off-screen render image exists
    VertexArrayObjects = 2,  // vertex array objects are there
};
