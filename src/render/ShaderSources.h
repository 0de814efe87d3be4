// The shader drawer's built-in GLSL 1.20 program, registered as "-default-shader-".
//
// A fragment is the uniform colour, or the interpolated vertex colour when
// kvbUseVertexColour is 1, multiplied by the base texture when kvbTextureExists is 1. The
// second texture is declared but never fed; kvbBaseTexture samples texture unit 0.
// Attribute locations are bound by the drawer: position 0, base texture coordinates 1,
// vertex colour 2.
#pragma once

// clang-format off
inline constexpr const char* defaultVertexShaderSource =
    "\t#version 120\n\t\tattribute vec4 kvbVertexPosition;\tattribute vec4 kvbVertexColour;\t\tuniform mat4x4 kvbProjectionMatrix;\tuniform mat4x4 kvbModelviewMatrix;\t\tattribute vec2 kvbBaseTexCoords;\tattribute vec2 kvbSecondTexCoords;\t\tvarying vec2 kvbFragBaseTexCoords;\tvarying vec2 kvbFragSecondTexCoords;\tvarying vec4 kvbFragVertexColour;\t\tvoid main()\t{\t\tkvbFragBaseTexCoords = kvbBaseTexCoords;\t\tkvbFragSecondTexCoords = kvbSecondTexCoords;\t\tkvbFragVertexColour = kvbVertexColour;\t\tgl_Position = kvbModelviewMatrix * kvbVertexPosition * kvbProjectionMatrix;\t}";

inline constexpr const char* defaultFragmentShaderSource =
    "\t#version 120\n\t\tuniform vec4 kvbColour;\t\tuniform sampler2D kvbBaseTexture;\tuniform sampler2D kvbSecondTexture;\t\tuniform float kvbTextureExists;\tuniform float kvbUseVertexColour;\t\tvarying vec2 kvbFragBaseTexCoords;\tvarying vec2 kvbFragSecondTexCoords;\tvarying vec4 kvbFragVertexColour;\t\tvoid main()\t{\t\tvec4 b = texture2D(kvbBaseTexture, kvbFragBaseTexCoords);\t\tvec4 s = texture2D(kvbSecondTexture, kvbFragSecondTexCoords);\t\tvec4 col = mix(kvbColour, kvbFragVertexColour, kvbUseVertexColour);\t\t\t\tgl_FragColor = mix(col, col * b, kvbTextureExists);\t}";
// clang-format on
