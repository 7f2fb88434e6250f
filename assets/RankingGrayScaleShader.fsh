// Locked medals: the texture's luminance, keeping its alpha and the node's alpha.
void main() {
    vec4 texel = texture2D(u_texture, v_tex_coord);
    float gray = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(gray, gray, gray, texel.a) * v_color_mix.a;
}
